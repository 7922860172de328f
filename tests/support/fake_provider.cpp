/*
 * Serves a fake OpenAI-compatible provider through cpp-httplib: chat completions, image
 * generations, a fixed picture and a chain of redirects, with each request recorded first. The
 * test-facing setters change one Switches record under a single mutex. Each handler copies that
 * record once at its start, so a request keeps the settings it began with. A streamed chat answer
 * goes out through a content provider that the library calls again and again, one piece per call.
 * stop() wakes every handler that is waiting before it stops the server and joins its thread.
 */
#include "fake_provider.h"

#include "chat_answers.h"
#include "loopback_listen.h"

#include <httplib.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <regex>

namespace velloria::test {

namespace {

// A 2 x 2 RGB picture, one of each kind, small enough to keep here.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfd, 0xd4, 0x9a,
    0x73, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xc0,
    0xf0, 0x1f, 0x8c, 0x80, 0x18, 0x00, 0x1d, 0xf0, 0x03, 0xfd, 0xd3, 0xd0, 0x7d, 0x26, 0x00, 0x00,
    0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
const unsigned char kJpeg[] = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x10, 0x0b, 0x0c, 0x0e, 0x0c, 0x0a, 0x10,
    0x0e, 0x0d, 0x0e, 0x12, 0x11, 0x10, 0x13, 0x18, 0x28, 0x1a, 0x18, 0x16, 0x16, 0x18, 0x31, 0x23,
    0x25, 0x1d, 0x28, 0x3a, 0x33, 0x3d, 0x3c, 0x39, 0x33, 0x38, 0x37, 0x40, 0x48, 0x5c, 0x4e, 0x40,
    0x44, 0x57, 0x45, 0x37, 0x38, 0x50, 0x6d, 0x51, 0x57, 0x5f, 0x62, 0x67, 0x68, 0x67, 0x3e, 0x4d,
    0x71, 0x79, 0x70, 0x64, 0x78, 0x5c, 0x65, 0x67, 0x63, 0xff, 0xdb, 0x00, 0x43, 0x01, 0x11, 0x12,
    0x12, 0x18, 0x15, 0x18, 0x2f, 0x1a, 0x1a, 0x2f, 0x63, 0x42, 0x38, 0x42, 0x63, 0x63, 0x63, 0x63,
    0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63,
    0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63,
    0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0xff, 0xc0,
    0x00, 0x11, 0x08, 0x00, 0x02, 0x00, 0x02, 0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11,
    0x01, 0xff, 0xc4, 0x00, 0x15, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0xff, 0xc4, 0x00, 0x1a, 0x10, 0x01, 0x00, 0x01,
    0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02,
    0x03, 0x33, 0x72, 0xb1, 0xff, 0xc4, 0x00, 0x15, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x06, 0xff, 0xc4, 0x00, 0x19, 0x11,
    0x00, 0x01, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x01, 0x02, 0x03, 0x33, 0x71, 0xff, 0xda, 0x00, 0x0c, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03,
    0x11, 0x00, 0x3f, 0x00, 0x90, 0xbd, 0x9a, 0xbd, 0xa7, 0xa0, 0x2d, 0xe0, 0xa9, 0xb8, 0x80, 0xcd,
    0x63, 0xb5, 0x4f, 0xff, 0xd9,};

// Writes the value most significant byte first, as PNG lengths, sizes and CRCs need; 13 becomes 00
// 00 00 0D.
void appendBigEndian(std::string &out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xff);
}

// Frames one PNG chunk: the data length, then the four-letter type and the data, then zlib's
// CRC-32 over the type and data only, not the length.
std::string pngChunk(const char *type, const std::string &data)
{
    std::string chunk;
    appendBigEndian(chunk, std::uint32_t(data.size()));
    const std::string typed = std::string(type, 4) + data;
    chunk += typed;
    appendBigEndian(chunk, std::uint32_t(crc32(0, reinterpret_cast<const Bytef *>(typed.data()),
                                               uInt(typed.size()))));
    return chunk;
}

// An RGB PNG of `side` pixels a side, whose colours `pixel` appends one pixel at a time.
std::string rgbPng(int side, const std::function<void(int x, int y, std::string &rows)> &pixel)
{
    // Each scanline is a filter byte of 0 followed by three bytes per pixel. A side of 512
    // therefore gives 512 × 1537 = 786,944 raw bytes.
    std::string rows;
    for (int y = 0; y < side; ++y) {
        rows += '\0'; // no filter
        for (int x = 0; x < side; ++x)
            pixel(x, y, rows);
    }
    // compressBound gives the largest size compress2 can produce. compress2 then writes the real
    // size back into packedSize, which the resize below uses.
    uLongf packedSize = compressBound(uLong(rows.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef *>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef *>(rows.data()), uLong(rows.size()), 6);
    packed.resize(packedSize);
    std::string header;
    appendBigEndian(header, std::uint32_t(side));
    appendBigEndian(header, std::uint32_t(side));
    // The bytes after the bit depth and colour type set the compression, filter and interlace
    // methods, all 0.
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB
    // The eight-byte PNG signature comes first, then IHDR, then one IDAT, then an empty IEND.
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header)
           + pngChunk("IDAT", packed) + pngChunk("IEND", {});
}

// A diagonal blend from rose to deep blue.
std::string gradientPng(int side)
{
    return rgbPng(side, [side](int x, int y, std::string &rows) {
        // t runs from 0 at the top-left pixel to 255 at the bottom-right. At side 512 the top-left
        // pixel is (240, 170, 190). At x = y = 511, t = 1022 × 255 / 1022 = 255, which gives (60,
        // 60, 240).
        const int t = (x + y) * 255 / (2 * (side - 1));
        rows += char(240 - t * 180 / 255);
        rows += char(170 - t * 110 / 255);
        rows += char(190 + t * 50 / 255);
    });
}

// Pseudo-random colours, always the same ones, which deflate cannot shrink.
std::string noisyPng(int side)
{
    // Each channel advances a 32-bit xorshift state three steps and keeps only its top byte.
    // Starting from a fixed seed makes every call produce the same bytes.
    std::uint32_t state = 2463534242u;
    return rgbPng(side, [&state](int, int, std::string &rows) {
        for (int channel = 0; channel < 3; ++channel) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            rows += char(state >> 24);
        }
    });
}

// Standard base64: each three bytes become four characters of six bits each. One byte left over
// gives two characters and "==", and two give three characters and "=", so "ab" becomes "YWI=".
// Empty input gives an empty string.
std::string base64(const std::string &bytes)
{
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Testing i + 2 < size rather than i < size - 2 keeps the unsigned subtraction from wrapping
    // on inputs shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8
                           | (unsigned char)bytes[i + 2];
        out += {alphabet[v >> 18], alphabet[v >> 12 & 63], alphabet[v >> 6 & 63], alphabet[v & 63]};
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = (unsigned char)bytes[i] << 16;
        out += {alphabet[v >> 18], alphabet[v >> 12 & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
        out += {alphabet[v >> 18], alphabet[v >> 12 & 63], alphabet[v >> 6 & 63], '='};
    }
    return out;
}

} // namespace

FakeProvider::FakeProvider(int threads) : m_server(std::make_unique<httplib::Server>())
{
    // The server calls this to make its task queue, so the thread count is fixed here, before
    // start().
    m_server->new_task_queue = [threads] { return new httplib::ThreadPool(std::size_t(threads)); };
    // Each piece goes out as it is written, as a real provider's do.
    m_server->set_tcp_nodelay(true);
    m_server->Post("/v1/chat/completions",
                   [this](const httplib::Request &req, httplib::Response &res) { chat(req, res); });
    m_server->Post("/v1/images/generations",
                   [this](const httplib::Request &req, httplib::Response &res) { images(req, res); });
    m_server->Get("/files/picture.png", [this](const httplib::Request &req, httplib::Response &res) {
        record(req);
        res.set_content(pngBytes(), "image/png");
    });
    // The number in the path counts the hops left. /files/redirect/3 sends the client to /2, then
    // /1, and /1 sends it to the picture; 0 also goes straight to the picture.
    m_server->Get(R"(/files/redirect/(\d+))", [this](const httplib::Request &req, httplib::Response &res) {
        record(req);
        const int hops = std::stoi(req.matches[1].str());
        res.set_redirect(hops <= 1 ? "/files/picture.png" : "/files/redirect/" + std::to_string(hops - 1));
    });
}

FakeProvider::~FakeProvider()
{
    stop();
}

bool FakeProvider::start()
{
    // m_port is whatever listenOnLoopback returns; any value that is not above 0 counts as
    // failure.
    m_port = listenOnLoopback(*m_server, m_thread);
    return m_port > 0;
}

void FakeProvider::stop()
{
    {
        // Set under the lock before notifying, so a handler inside pause() or awaitRelease()
        // cannot check the flag and then miss the wake-up. The joinable check below lets stop()
        // run twice, once from a test and once from the destructor.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

std::string FakeProvider::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + "/v1";
}

void FakeProvider::setPieces(std::vector<std::string> pieces)
{
    change(&Switches::pieces, std::move(pieces));
}

void FakeProvider::setError(int status, std::string message)
{
    // Both fields change under one lock, so a handler never sees the new status with the old
    // message.
    std::lock_guard lock(m_mutex);
    m_switches.errorStatus = status;
    m_switches.errorMessage = std::move(message);
}

void FakeProvider::setDrip(std::chrono::milliseconds interval)
{
    change(&Switches::drip, interval);
}

void FakeProvider::setStall(std::chrono::milliseconds delay)
{
    change(&Switches::stall, delay);
}

void FakeProvider::setStepped(bool stepped)
{
    change(&Switches::stepped, stepped);
}

void FakeProvider::releasePieces(int count)
{
    {
        std::lock_guard lock(m_mutex);
        // Releases add up: after releasePieces(2), pieces 0 and 1 may go, since
        // awaitRelease(index) waits for m_released > index.
        m_released += count;
    }
    m_wake.notify_all();
}

void FakeProvider::setCutAfter(int pieces)
{
    change(&Switches::cutAfter, pieces);
}

void FakeProvider::setBadEventAfter(int pieces)
{
    change(&Switches::badEventAfter, pieces);
}

void FakeProvider::setUnframed(bool on)
{
    change(&Switches::unframed, on);
}

void FakeProvider::setPictureUrl(std::string url)
{
    change(&Switches::pictureUrl, std::move(url));
}

std::string FakeProvider::redirectingUrl(int hops) const
{
    // Uses m_port, so it is meaningful only after a successful start().
    return "http://127.0.0.1:" + std::to_string(m_port) + "/files/redirect/" + std::to_string(hops);
}

void FakeProvider::setKeepAliveComments(bool on)
{
    change(&Switches::keepAlive, on);
}

void FakeProvider::setStampPieces(bool on)
{
    change(&Switches::stamp, on);
}

void FakeProvider::setImageAnswer(ImageAnswer answer)
{
    change(&Switches::image, answer);
}

std::vector<ProviderRequest> FakeProvider::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::size_t FakeProvider::requestCount() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

std::size_t FakeProvider::piecesSent() const
{
    std::lock_guard lock(m_mutex);
    return m_piecesSent;
}

std::size_t FakeProvider::abandonedStreams() const
{
    std::lock_guard lock(m_mutex);
    return m_abandoned;
}

const std::string &FakeProvider::pngBytes()
{
    // Built once, on the first call; a function-local static is initialised only once even when
    // several serving threads arrive together.
    static const std::string bytes(reinterpret_cast<const char *>(kPng), sizeof kPng);
    return bytes;
}

const std::string &FakeProvider::generatedPngBytes()
{
    static const std::string bytes = gradientPng(512);
    return bytes;
}

const std::string &FakeProvider::noisyPngBytes()
{
    static const std::string bytes = noisyPng(512);
    return bytes;
}

const std::string &FakeProvider::jpegBytes()
{
    static const std::string bytes(reinterpret_cast<const char *>(kJpeg), sizeof kJpeg);
    return bytes;
}

void FakeProvider::record(const httplib::Request &req)
{
    // Recorded under the lock, because requests arrive on several pool threads at once.
    std::lock_guard lock(m_mutex);
    m_requests.push_back({req.method, req.path, req.get_header_value("Authorization"),
                          req.get_header_value("Content-Type"), req.body});
}

FakeProvider::Switches FakeProvider::switches() const
{
    // Returns a copy, so a handler reads its settings without holding the lock while it sleeps or
    // writes.
    std::lock_guard lock(m_mutex);
    return m_switches;
}

bool FakeProvider::pause(std::chrono::milliseconds delay)
{
    std::unique_lock lock(m_mutex);
    // wait_for releases the mutex while it sleeps and returns early once m_stopping is set. A zero
    // delay returns at once, but still reports a stop that has already happened.
    if (delay.count() > 0)
        m_wake.wait_for(lock, delay, [this] { return m_stopping; });
    return !m_stopping;
}

bool FakeProvider::awaitRelease(int index)
{
    std::unique_lock lock(m_mutex);
    // There is no time-out here: only releasePieces() or stop() ends this wait.
    m_wake.wait(lock, [&] { return m_stopping || m_released > index; });
    return !m_stopping;
}

void FakeProvider::chat(const httplib::Request &req, httplib::Response &res)
{
    record(req);
    const Switches s = switches();
    if (!pause(s.stall))
        return;
    if (s.errorStatus != 0) {
        res.status = s.errorStatus;
        res.set_content("{\"error\":{\"message\":" + jsonString(s.errorMessage)
                            + ",\"type\":\"fake_error\"}}",
                        "application/json");
        return;
    }
    // Detects streaming by matching the text "stream": true in the body, with any spacing around
    // the colon, rather than by parsing the JSON.
    static const std::regex streamed(R"("stream"\s*:\s*true)");
    if (!std::regex_search(req.body, streamed)) {
        std::string text;
        for (const std::string &piece : s.pieces)
            text += piece;
        res.set_content(chatCompletion(text), "application/json");
        return;
    }
    // The library may copy the provider, so the index of the next piece lives in a shared counter
    // that every copy and every call advances.
    auto next = std::make_shared<int>(0);
    res.set_header("Cache-Control", "no-cache");
    auto provider = [this, s, next](std::size_t, httplib::DataSink &sink) {
        const int index = (*next)++;
        const int count = int(s.pieces.size());
        // The cut is checked before the end, so a cutAfter equal to the piece count drops only the
        // end event. With four pieces and cutAfter 2, calls 0 and 1 send pieces and call 2 closes
        // the stream.
        if (index == s.cutAfter)
            return false;
        if (index == count) {
            const std::string end = chatStreamEnd();
            sink.write(end.data(), end.size());
            sink.done();
            // Unframed, the body ends only when the connection closes.
            return !s.unframed;
        }
        // A false from either wait means stop() was called, and returning false ends the stream.
        if (!pause(s.drip) || (s.stepped && !awaitRelease(index)))
            return false;
        std::string out;
        if (s.keepAlive)
            out += ": keep-alive\n\n";
        // The broken event goes just ahead of the piece at that index: badEventAfter 1 puts it
        // between pieces 0 and 1.
        if (index == s.badEventAfter)
            out += "data: {not json\n\n";
        // Only the first chunk carries the assistant role, as in a real stream.
        const std::string role = index == 0 ? "\"role\":\"assistant\"," : "";
        std::string piece = s.pieces[index];
        if (s.stamp) {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            piece = std::to_string(std::chrono::nanoseconds(now).count()) + "|" + piece;
        }
        out += chatChunkEvent("{" + role + "\"content\":" + jsonString(piece) + "}", "null");
        const bool written = sink.write(out.data(), out.size());
        std::lock_guard lock(m_mutex);
        // A failed write means the client went away; it counts as abandoned, and returning false
        // ends that stream.
        ++(written ? m_piecesSent : m_abandoned);
        return written;
    };
    // No length is given and the connection closes after the response, so the client can find the
    // end only when the socket closes.
    if (s.unframed) {
        res.set_header("Connection", "close");
        res.set_content_provider("text/event-stream", std::move(provider));
    }
    else
        res.set_chunked_content_provider("text/event-stream", std::move(provider));
}

void FakeProvider::images(const httplib::Request &req, httplib::Response &res)
{
    record(req);
    const Switches s = switches();
    if (!pause(s.stall))
        return;
    if (s.errorStatus != 0) {
        res.status = s.errorStatus;
        res.set_content("{\"error\":{\"message\":" + jsonString(s.errorMessage) + "}}",
                        "application/json");
        return;
    }
    std::string item;
    // NoData leaves item empty, so the answer carries an empty data array. UrlPng without a
    // pictureUrl points at this server's own picture route.
    switch (s.image) {
    case ImageAnswer::Base64Png: item = "{\"b64_json\":\"" + base64(pngBytes()) + "\"}"; break;
    case ImageAnswer::Base64Jpeg: item = "{\"b64_json\":\"" + base64(jpegBytes()) + "\"}"; break;
    case ImageAnswer::UrlPng:
        item = "{\"url\":"
               + jsonString(s.pictureUrl.empty() ? "http://127.0.0.1:" + std::to_string(m_port) + "/files/picture.png"
                                                 : s.pictureUrl)
               + "}";
        break;
    case ImageAnswer::NotAPicture:
        item = "{\"b64_json\":\"" + base64("<html>no</html>") + "\"}";
        break;
    case ImageAnswer::NoData: break;
    case ImageAnswer::GeneratedPng:
        item = "{\"b64_json\":\"" + base64(generatedPngBytes()) + "\"}";
        break;
    case ImageAnswer::NoisyPng:
        item = "{\"b64_json\":\"" + base64(noisyPngBytes()) + "\"}";
        break;
    }
    res.set_content("{\"created\":0,\"data\":[" + item + "]}", "application/json");
}

} // namespace velloria::test
