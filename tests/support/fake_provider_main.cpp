// The fake provider as a program, for walking through the AI screens by hand: the gateway is
// pointed at it, the app at the gateway. It answers every chat with the pieces given (dripped
// slowly enough to watch) and every picture request with a generated PNG.
#include "fake_provider.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopping = 0;

void stop(int) { stopping = 1; }

} // namespace

int main(int argc, char **argv)
{
    int dripMs = 40;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--drip-ms") == 0 && i + 1 < argc)
            dripMs = std::atoi(argv[++i]);
        else
            words.emplace_back(argv[i]);
    }
    if (words.empty()) {
        std::cerr << "usage: velloria-fake-provider [--drip-ms N] WORD...\n"
                     "Serves an OpenAI-compatible provider on 127.0.0.1 that streams WORD... as\n"
                     "the answer to every chat, one piece per word, and makes a PNG per picture.\n";
        return 2;
    }
    std::vector<std::string> pieces;
    for (std::size_t i = 0; i < words.size(); ++i)
        pieces.push_back(i == 0 ? words[i] : " " + words[i]);

    velloria::test::FakeProvider provider;
    provider.setPieces(std::move(pieces));
    provider.setDrip(std::chrono::milliseconds(dripMs));
    provider.setImageAnswer(velloria::test::FakeProvider::ImageAnswer::GeneratedPng);
    if (!provider.start()) {
        std::cerr << "velloria-fake-provider: no port could be bound\n";
        return 1;
    }
    std::cout << "base_url = " << provider.baseUrl() << std::endl;
    std::signal(SIGINT, stop);
    std::signal(SIGTERM, stop);
    while (!stopping)
        pause();
    return 0;
}
