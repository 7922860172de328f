/*
 * Stores pictures in Redis through a RedisLink and reads them back. save draws a name, SETs the
 * first piece under a hidden part key with an expiry, then writeRest chains one APPEND per round
 * trip and ends with a RENAME onto the picture's key. open sends STRLEN and a 16-byte GETRANGE
 * together, then returns the size, those first bytes and a RedisPieces that fetches more by
 * GETRANGE on demand. Each save step starts only from the previous command's callback.
 */
#include "redis_pictures.h"

#include "image_store.h"
#include "redis_link.h"

#include <algorithm>

namespace velloria::gateway {

namespace {

std::string keyOf(const std::string &name)
{
    // Example: "ab.png" becomes "velloria:picture:ab.png". save also builds its part key here from
    // ".<name>.part", so both keys share the prefix.
    return "velloria:picture:" + name;
}

// Appends the rest of `bytes` from `offset` to `key`, one piece a round trip, then renames it to
// `target`.
void writeRest(std::shared_ptr<RedisLink> link, std::string key, std::string target,
               std::shared_ptr<const std::string> bytes, std::size_t offset,
               std::function<void(Result<bool>)> done)
{
    // Reached once the offset passes the end, at once if the first SET already held every byte.
    // RENAME keeps the TTL set by that SET, so the stored picture expires on that clock.
    if (offset >= bytes->size()) {
        link->command({"RENAME", key, target}, [done = std::move(done)](Result<RedisReply> reply) {
            done(reply ? Result<bool>(true) : Result<bool>::failure(reply.error()));
        });
        return;
    }
    // Example: for 600 KiB, offset 256 KiB gives a 256 KiB piece, then offset 512 KiB gives the
    // last 88 KiB, then the RENAME.
    const std::size_t length = std::min(RedisPictures::kPieceBytes, bytes->size() - offset);
    // The recursion runs from the reply callback, not nested in this call. A failed APPEND ends
    // the chain with no RENAME, so the part key is left to expire.
    auto next = [link, key, target, bytes, offset, length, done = std::move(done)](Result<RedisReply> reply) mutable {
        if (!reply) {
            done(Result<bool>::failure(reply.error()));
            return;
        }
        writeRest(std::move(link), std::move(key), std::move(target), std::move(bytes), offset + length,
                  std::move(done));
    };
    link->command({"APPEND", key, bytes->substr(offset, length)}, std::move(next));
}

// A stored picture's bytes after its first, asked for one piece at a time.
class RedisPieces : public BodySource {
public:
    RedisPieces(std::shared_ptr<RedisLink> link, std::string key, std::uint64_t size)
        : m_link(std::move(link)), m_key(std::move(key)), m_size(size)
    {
    }

    void next(std::size_t maxBytes, Deliver deliver) override
    {
        // The offset moves before the reply comes, so successive calls ask for consecutive ranges.
        // GETRANGE's end index is inclusive, hence from + length - 1.
        const std::uint64_t length = std::min<std::uint64_t>(maxBytes, m_size - m_offset);
        const std::uint64_t from = m_offset;
        m_offset += length;
        m_link->command({"GETRANGE", m_key, std::to_string(from), std::to_string(from + length - 1)},
                        [deliver = std::move(deliver), length](Result<RedisReply> reply) {
                            // An expired picture reads as empty: the answer is cut rather than padded.
                            if (!reply || reply->text.size() != length)
                                deliver(Result<std::string>::failure("the picture could not be read from redis"));
                            else
                                deliver(std::move(reply->text));
                        });
    }

private:
    std::shared_ptr<RedisLink> m_link;
    std::string m_key;
    std::uint64_t m_size;
    std::uint64_t m_offset = 0;
};

} // namespace

RedisPictures::RedisPictures(std::shared_ptr<RedisLink> link, std::chrono::seconds maxAge)
    : m_link(std::move(link)), m_maxAge(maxAge)
{
}

bool RedisPictures::available() const
{
    return m_link->up();
}

void RedisPictures::save(std::string bytes, Saved done)
{
    // Without a name nothing is sent, and `done` fails before save returns.
    const std::optional<std::string> name = ImageStore::newName();
    if (!name) {
        done(Result<std::string>::failure("no random name for the picture"));
        return;
    }
    // The piece being written expires too, should this copy stop before the rename.
    const std::string part = keyOf("." + *name + ".part");
    auto whole = std::make_shared<const std::string>(std::move(bytes));
    const std::size_t first = std::min(kPieceBytes, whole->size());
    auto written = [name = *name, done = std::move(done)](Result<bool> result) {
        done(result ? Result<std::string>(name) : Result<std::string>::failure(result.error()));
    };
    // The first piece goes in a SET with EX, so the part key has its expiry from the start, and
    // the APPENDs keep it.
    m_link->command({"SET", part, whole->substr(0, first), "EX", std::to_string(m_maxAge.count())},
                    [link = m_link, part, target = keyOf(*name), whole, first,
                     written = std::move(written)](Result<RedisReply> reply) mutable {
                        if (!reply) {
                            written(Result<bool>::failure(reply.error()));
                            return;
                        }
                        writeRest(std::move(link), part, std::move(target), std::move(whole), first,
                                  std::move(written));
                    });
}

void RedisPictures::open(const std::string &name, Opened done)
{
    const std::string key = keyOf(name);
    // Pipelined: the length and the first bytes come back together.
    auto length = std::make_shared<Result<RedisReply>>(Result<RedisReply>::failure({}));
    // Redis answers in the order the commands were sent, so this stores the length before the
    // GETRANGE callback below reads it.
    m_link->command({"STRLEN", key}, [length](Result<RedisReply> reply) { *length = std::move(reply); });
    m_link->command({"GETRANGE", key, "0", "15"}, [link = m_link, key, length,
                                                   done = std::move(done)](Result<RedisReply> start) {
        if (!*length || !start) {
            done(Result<StoredPicture>::failure(!*length ? length->error() : start.error()));
            return;
        }
        const long long size = (*length)->integer;
        // STRLEN answers 0 for a missing key, so a missing or expired picture reads as no such
        // picture, as does one over the store's cap.
        if (size <= 0 || std::uint64_t(size) > ImageStore::kMaxPictureBytes) {
            done(Result<StoredPicture>::failure("no such picture"));
            return;
        }
        done(StoredPicture{std::uint64_t(size), start->text,
                           std::make_shared<RedisPieces>(link, key, std::uint64_t(size))});
    });
}

} // namespace velloria::gateway
