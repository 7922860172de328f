#include "image_store.h"

#include "file_pieces.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/random.h>
#include <unistd.h>

namespace velloria::gateway {

namespace {

std::optional<std::string> randomName()
{
    unsigned char bytes[16];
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

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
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
    const std::optional<std::string> name = randomName();
    if (!name)
        return Result<std::string>::failure("no random name for the picture");
    const std::string target = m_folder + "/" + *name;
    const std::string aside = m_folder + "/." + *name + ".part";
    const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return Result<std::string>::failure("cannot write to the images folder");
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(aside.c_str(), target.c_str()) != 0) {
        ::unlink(aside.c_str());
        return Result<std::string>::failure("cannot write to the images folder");
    }
    return *name;
}

Result<std::shared_ptr<FilePieces>> ImageStore::open(const std::string &name,
                                                     boost::asio::any_io_executor workers,
                                                     boost::asio::any_io_executor io) const
{
    return FilePieces::open(m_folder + "/" + name, kMaxPictureBytes, std::move(workers), std::move(io));
}

} // namespace velloria::gateway
