/*
 * Checks AssetBase::validate. It accepts a content root only as https, as http to a loopback host,
 * or as a local file folder, and gives it back with a trailing slash, a lower-case scheme and
 * host, and surrounding whitespace trimmed. Each refusal message gives its reason and names the
 * accepted forms. The last test joins an accepted root with AssetAddresses and checks that the
 * result still parses to the right local file.
 */
#include "catalog/asset_base.h"

#include "catalog/asset_addresses.h"

#include <gtest/gtest.h>

using namespace velloria;

TEST(AssetBase, AcceptsHttpsLoopbackHttpAndLocalFilesEndingInSlash)
{
    const struct {
        const char *text;
        const char *root;
    } cases[] = {
        {"https://cdn.example.org/", "https://cdn.example.org/"},
        {"https://cdn.example.org", "https://cdn.example.org/"},
        {"https://cdn.example.org/content", "https://cdn.example.org/content/"},
        {"HTTPS://cdn.example.org:8443/a/b/", "https://cdn.example.org:8443/a/b/"},
        {"  https://cdn.example.org/\n", "https://cdn.example.org/"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/"},
        {"http://127.45.6.7/", "http://127.45.6.7/"},
        {"http://localhost:9000", "http://localhost:9000/"},
        {"http://LOCALHOST/", "http://localhost/"},
        {"http://[::1]:8080/tree/", "http://[::1]:8080/tree/"},
        {"file:///usr/share/velloria/content/", "file:///usr/share/velloria/content/"},
        {"file:///tmp/My%20Content", "file:///tmp/My%20Content/"},
        {"file://localhost/srv/content/", "file://localhost/srv/content/"},
    };
    // Each accepted text must give a root whose baseText matches the expected form: a bare host
    // gains a slash, and an upper-case scheme or host is lowered.
    for (const auto &c : cases) {
        const Result<QUrl> root = AssetBase::validate(QString::fromUtf8(c.text));
        // The refusal message is printed if a case expected to pass is refused.
        ASSERT_TRUE(root.ok()) << c.text << ": " << root.error().message.toStdString();
        EXPECT_EQ(AssetBase::baseText(*root), QString::fromUtf8(c.root)) << c.text;
    }
}

TEST(AssetBase, RefusesEverythingElseSayingWhy)
{
    const struct {
        const char *text;
        const char *reason;
    } cases[] = {
        {"", "not set"},
        {"   ", "not set"},
        {"cdn.example.org/", "not a full, valid address"},
        {"/usr/share/velloria/content/", "not a full, valid address"},
        {"https://exa mple.org/", "not a full, valid address"},
        {"https:///content/", "names no server"},
        {"http://cdn.example.org/", "only allowed on this computer"},
        {"http://10.0.0.5/", "only allowed on this computer"},
        {"http://128.0.0.1/", "only allowed on this computer"},
        {"http://localhost.example.org/", "only allowed on this computer"},
        {"http://[::2]/", "only allowed on this computer"},
        {"ftp://127.0.0.1/", "scheme \"ftp\""},
        {"javascript:alert(1)", "scheme \"javascript\""},
        {"data:image/png;base64,AAAA", "scheme \"data\""},
        {"file://fileserver/share/", "folder on this computer"},
        {"file:relative/content/", "folder on this computer"},
        {"https://cdn.example.org/?v=2", "query or a fragment"},
        {"https://cdn.example.org/#top", "query or a fragment"},
    };
    // Each case checks only that the message contains the expected reason text, not the whole
    // message.
    for (const auto &c : cases) {
        const Result<QUrl> root = AssetBase::validate(QString::fromUtf8(c.text));
        ASSERT_FALSE(root.ok()) << c.text;
        EXPECT_TRUE(root.error().message.contains(QString::fromUtf8(c.reason)))
            << c.text << ": " << root.error().message.toStdString();
        EXPECT_TRUE(root.error().message.contains(u"https://")) << "names what is accepted";
    }
}

TEST(AssetBase, AcceptedRootGivesAddressesThatParse)
{
    // A blank in the folder name stays encoded once, so the joined address still parses strictly.
    const Result<QUrl> root = AssetBase::validate(QStringLiteral("file:///tmp/My%20Content"));
    ASSERT_TRUE(root.ok()) << root.error().message.toStdString();
    const AssetAddresses addresses(AssetBase::baseText(*root));
    const QString address = addresses.makeThumbnailUrl(QStringLiteral("Invitation"),
                                                       QStringLiteral("Pool Party"), 3);
    EXPECT_EQ(address, QStringLiteral("file:///tmp/My%20Content/TemplatesBrimwellAssets/Templates/"
                                      "Invitation/Pool+Party/Thumbnails/3.png"));
    // The stored %20 decodes to one blank in the local path, while the plus written by the builder
    // stays a plus.
    const std::optional<QUrl> url = AssetAddresses::toUrl(address);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->toLocalFile(),
              QStringLiteral("/tmp/My Content/TemplatesBrimwellAssets/Templates/Invitation/"
                             "Pool+Party/Thumbnails/3.png"));
}
