#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace velloria::bench {

// The pace of the gateway benchmarks' streamed chats: 200 pieces at 50 a second, a brisk model's
// pace; clients arriving a millisecond apart rather than in one instant; a minute at most for a
// stream. A p99 over one round's first pieces moves with any pause of the machine's own during
// the arrivals, so the streams run several rounds and the median round is the figure.
constexpr int kStreamPieces = 200;
constexpr auto kStreamDrip = std::chrono::milliseconds(20);
constexpr auto kArrivalSpread = std::chrono::microseconds(1000);
constexpr auto kStreamLimit = std::chrono::seconds(60);
constexpr int kStreamRounds = 5;

struct StreamFigures;
// "600/600 streams complete in 4.6 s; first piece p50 … ms p99 … ms; other pieces p50 … p99 …".
std::string summary(const StreamFigures &figures, int streams);

// Raises this process's descriptor limit to its hard limit: every stream holds a socket or more.
void raiseDescriptorLimit();

struct StreamFigures {
    int completed = 0;
    // How long each piece took from its send stamp to its arrival here.
    std::vector<double> firstPieceMs;
    std::vector<double> otherPieceMs;
    // From the client's connecting to its first piece: the connection, the provider's pause
    // before the first piece, and through the gateway its handling of the request and its call
    // upstream.
    std::vector<double> firstPieceFromRequestMs;
    double wallSeconds = 0;
    // Why the first stream that failed did.
    std::string firstFailure;

    // Pieces that arrived, in complete streams and failed ones.
    std::size_t pieces() const { return firstPieceMs.size() + otherPieceMs.size(); }
};

// The value below which p percent of `values` lie (0 for none).
double percentile(std::vector<double> values, double p);

// A load generator of concurrent streamed chats on one thread with asynchronous sockets, so that
// its own cost per piece stays small beside what it measures. Each client arrives `arrivalSpread`
// after the one before, posts one streamed chat request to 127.0.0.1:port and reads the answer to
// its end. A stream is complete when the status is 200, `pieces` stamped pieces came (see
// DripProvider) and the stream ended with [DONE] and the last chunk. Streams still running at
// `limit` count as failed.
class StreamLoad {
public:
    StreamLoad(int port, std::string authorization);

    StreamFigures run(int streams, int pieces, std::chrono::microseconds arrivalSpread,
                      std::chrono::seconds limit);

private:
    int m_port;
    std::string m_authorization;
};

} // namespace velloria::bench
