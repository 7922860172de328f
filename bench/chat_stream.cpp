// The chat as a long answer streams in: a 20,000-character answer arriving in 5,000 pieces of four
// characters into a chat of 50 rows, at the phone's window size. Each piece is timed as the chat
// handles it: the answer grows, its row's model entry changes, the row alone is measured again
// (only its last lines laid out anew), the list places its rows again when the row's height
// changed, the list is scrolled to the bottom (the scroll animation's last step taken at once),
// and the rows in view are repainted synchronously.
// Reported as counters, in milliseconds: p50 and p99 of the first and of the last thousand
// pieces, in wall time and in this thread's processor time (which a busy machine's other
// processes do not lengthen). Goal: p99 under 2 ms, and the last thousand no slower than the
// first.
#include "ai/screens/chat_ai_vc.h"
#include "ai/screens/chat_list_model.h"
#include "platform/net/http_client.h"
#include "platform/secrets/service_key_store.h"
#include "platform/services/alert_presenter.h"
#include "platform/services/share_sheet.h"
#include "platform/system/app_settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

using namespace velloria;

namespace {

constexpr int Rows = 50;
constexpr int Pieces = 5000;
constexpr int PieceChars = 4;
constexpr int Window = 1000;

class SilentAlerts : public AlertPresenter {
public:
    void present(QWidget *, const Alert &) override {}
};

class SilentShareSheet : public ShareSheet {
public:
    void present(QWidget *, const ShareItem &, Completion) override {}
};

// Prose with a paragraph break now and then, as answers come.
QString answerText()
{
    const QStringList words = QStringLiteral(
        "we would love for you to join us as we celebrate a wonderful evening of music food "
        "laughter and friends under the stars please bring your favourite dish and stories")
                                  .split(QLatin1Char(' '));
    QString text;
    for (int i = 0; text.size() < Pieces * PieceChars; ++i) {
        text += words[i % words.size()];
        text += (i % 97 == 96) ? QStringLiteral(".\n\n") : QStringLiteral(" ");
    }
    text.truncate(Pieces * PieceChars);
    return text;
}

// Wall and processor time of one piece, in nanoseconds.
struct Cost {
    std::vector<qint64> wall;
    std::vector<qint64> cpu;
};

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

double percentileMs(std::vector<qint64> nanoseconds, double fraction)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    const auto at = std::size_t(fraction * double(nanoseconds.size() - 1));
    return double(nanoseconds[at]) / 1e6;
}

void BM_ChatStreamPiece(benchmark::State &state)
{
    QTemporaryDir dir;
    AppSettings settings(dir.filePath(QStringLiteral("settings.ini")));
    ServiceKeyStore keys(dir.filePath(QStringLiteral("service-key")),
                         ServiceKeyStore::Backend::FileOnly);
    HttpClient http;
    SilentAlerts alerts;
    SilentShareSheet shares;
    const QString text = answerText();
    Cost first;
    Cost last;

    for (auto _ : state) {
        ChatAIVC chat(ChatServices{http, settings, keys, alerts, shares});
        chat.resize(430, 900);
        chat.loadViewIfNeeded();
        chat.show();
        // 49 earlier rows, then the answer about to stream in.
        for (int i = 0; i < (Rows - 2) / 2; ++i) {
            const ChatBotDataModal question =
                ChatBotDataModal::question(QStringLiteral("Question %1: a short one?").arg(i));
            chat.model()->append(question);
            ChatBotDataModal answer = ChatBotDataModal::answer(question.id);
            answer.message = text.mid(i * 37, 240 + 7 * i);
            chat.model()->append(answer);
        }
        const ChatBotDataModal question = ChatBotDataModal::question(QStringLiteral("And now?"));
        chat.model()->append(question);
        chat.model()->append(ChatBotDataModal::answer(question.id));
        QCoreApplication::processEvents();
        QListView *list = chat.collectionView();
        QScrollBar *bar = list->verticalScrollBar();

        first = {};
        last = {};
        QString answer;
        QElapsedTimer timer;
        for (int piece = 0; piece < Pieces; ++piece) {
            const qint64 cpuStart = threadCpuNs();
            timer.start();
            answer += text.mid(piece * PieceChars, PieceChars);
            chat.showAnswer(question.id, answer);
            bar->setValue(bar->maximum());
            list->viewport()->repaint();
            const qint64 wall = timer.nsecsElapsed();
            const qint64 cpu = threadCpuNs() - cpuStart;
            Cost *window = piece < Window ? &first : piece >= Pieces - Window ? &last : nullptr;
            if (window) {
                window->wall.push_back(wall);
                window->cpu.push_back(cpu);
            }
        }
        if (chat.chatData().size() != Rows || chat.chatData().back().message != text) {
            state.SkipWithError("the answer did not land in its row whole");
            return;
        }
    }
    for (const auto &[name, cost] : {std::pair{"first", &first}, std::pair{"last", &last}}) {
        const std::string prefix(name);
        state.counters[prefix + "_p50_ms"] = percentileMs(cost->wall, 0.50);
        state.counters[prefix + "_p99_ms"] = percentileMs(cost->wall, 0.99);
        state.counters[prefix + "_cpu_p50_ms"] = percentileMs(cost->cpu, 0.50);
        state.counters[prefix + "_cpu_p99_ms"] = percentileMs(cost->cpu, 0.99);
    }
}
BENCHMARK(BM_ChatStreamPiece)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
