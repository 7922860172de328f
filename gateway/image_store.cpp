/*
 * Keeps uploaded pictures as files in one folder under random names. save writes the bytes to a
 * hidden part file, syncs it and renames it into place, so a picture's name appears only once its
 * bytes are on disk. sweep deletes old pictures and part files, then the oldest pictures until the
 * folder fits a byte budget. open hands a stored file to FilePieces for reading in pieces.
 */
#include "image_store.h"

#include "file_pieces.h"
#include "request_router.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/random.h>
#include <unistd.h>
#include <vector>

namespace velloria::gateway {

std::optional<std::string> ImageStore::newName()
{
    unsigned char bytes[16];
    // 16 random bytes become 32 hex characters, plus ".png", 36 in all; a short or failed read
    // gives no name.
    if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes))
        return std::nullopt;
    std::string name;
    for (const unsigned char b : bytes) {
        static const char hex[] = "0123456789abcdef";
        name += hex[b >> 4];
        name += hex[b & 15];
    }
    return name + ".png";
}

namespace {

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        // A write interrupted by a signal is retried, and a zero-byte write counts as failure so
        // the loop cannot spin.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

struct Stored {
    std::filesystem::path path;
    std::filesystem::file_time_type written;
    std::uintmax_t bytes;
};

bool isLeftover(const std::string &name)
{
    // Matches save's part files: ".x.part", 7 characters, is the shortest that passes.
    return name.size() > 6 && name.front() == '.' && name.compare(name.size() - 5, 5, ".part") == 0;
}

} // namespace

ImageStore::ImageStore(std::string folder) : m_folder(std::move(folder)) {}

Result<bool> ImageStore::prepare() const
{
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    if (error || !std::filesystem::is_directory(m_folder))
        return Result<bool>::failure("cannot use the images folder " + m_folder);
    return true;
}

Result<std::string> ImageStore::save(std::string_view bytes) const
{
    const std::optional<std::string> name = newName();
    if (!name)
        return Result<std::string>::failure("no random name for the picture");
    const std::string target = m_folder + "/" + *name;
    const std::string aside = m_folder + "/." + *name + ".part";
    // O_EXCL refuses an existing file and O_NOFOLLOW a symbolic link, so the bytes only go into a
    // file this call created.
    const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return Result<std::string>::failure("cannot write to the images folder");
    // A failure at any step, writing, syncing, closing or renaming, removes the part file.
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(aside.c_str(), target.c_str()) != 0) {
        ::unlink(aside.c_str());
        return Result<std::string>::failure("cannot write to the images folder");
    }
    return *name;
}

std::size_t ImageStore::sweep(std::chrono::seconds maxAge, std::uintmax_t maxBytes) const
{
    namespace fs = std::filesystem;
    // With a maxAge of 86,400 seconds, anything last written more than a day ago counts as old.
    const fs::file_time_type oldest = fs::file_time_type::clock::now() - maxAge;
    std::vector<Stored> pictures;
    std::size_t removed = 0;
    std::error_code error;
    for (fs::directory_iterator it(m_folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const bool picture = RequestRouter::isImageName(name);
        if ((!picture && !isLeftover(name)) || !it->is_regular_file(error))
            continue;
        const fs::file_time_type written = it->last_write_time(error);
        const std::uintmax_t bytes = it->file_size(error);
        if (error) {
            // Gone since it was listed: another copy swept it.
            error.clear();
            continue;
        }
        // Old files go whatever their kind; younger part files are kept, and only younger pictures
        // count toward the size budget.
        if (written < oldest)
            removed += fs::remove(it->path(), error) ? 1 : 0;
        else if (picture)
            pictures.push_back({it->path(), written, bytes});
        error.clear();
    }
    // Oldest first, then removed in that order until the total is at most maxBytes: with 10 MB
    // stored and a 6 MB budget, the oldest go until 6 MB or less remain.
    std::sort(pictures.begin(), pictures.end(),
              [](const Stored &a, const Stored &b) { return a.written < b.written; });
    std::uintmax_t total = 0;
    for (const Stored &picture : pictures)
        total += picture.bytes;
    for (auto it = pictures.begin(); total > maxBytes && it != pictures.end(); ++it) {
        total -= it->bytes;
        removed += fs::remove(it->path, error) ? 1 : 0;
    }
    return removed;
}

Result<std::shared_ptr<FilePieces>> ImageStore::open(const std::string &name,
                                                     boost::asio::any_io_executor workers,
                                                     boost::asio::any_io_executor io) const
{
    // FilePieces gets the folder path, the picture size cap and both executors.
    return FilePieces::open(m_folder + "/" + name, kMaxPictureBytes, std::move(workers), std::move(io));
}

} // namespace velloria::gateway
