// The server's host name looked up before libpq connects, with the addresses passed as hostaddr.

#include <gtest/gtest.h>

#include <QSqlDatabase>

#include "server_connection.h"
#include "server_host_lookup.h"

namespace quillsum {
namespace {

// Checks how the host name in a server URI becomes addresses before a connection is opened. The
// parameterized suite sends URIs through ParseServerUri and ResolveServerUri that must come out
// unchanged, such as literal addresses, socket folders and an empty host. The plain tests cover
// the rule that tells names from addresses, the pairing of localhost with what it resolves to, and
// a refused connection made through QSqlDatabase. The two tests that call ResolveServerUri
// themselves share the limit below.
constexpr std::chrono::milliseconds kLimit(kServerLookupLimitMs);

bool HasHostAddress(const TServerUri& uri) {
    return std::any_of(uri.Options.begin(), uri.Options.end(),
                       [](const auto& option) { return option.first == u"hostaddr"; });
}

struct TPassedCase {
    const char* name;
    const char* uri;
};
// GoogleTest finds this overload by the argument's type, so a failing case is shown by its name
// instead of as raw bytes.
void PrintTo(const TPassedCase& c, std::ostream* os) {
    *os << c.name;
}

class HostPassedOn : public testing::TestWithParam<TPassedCase> {};

TEST_P(HostPassedOn, IsLeftAsItIs) {
    const TServerUriResult parsed = ParseServerUri(QString::fromUtf8(GetParam().uri));
    ASSERT_TRUE(parsed.Uri) << parsed.Problem.Text.toStdString();
    EXPECT_FALSE(IsServerHostName(parsed.Uri->Host) && !HasHostAddress(*parsed.Uri));
    const TResolvedServerUri resolved = ResolveServerUri(*parsed.Uri, kLimit);
    ASSERT_TRUE(resolved.Uri) << resolved.Failure.Detail.toStdString();
    EXPECT_EQ(resolved.Failure.Failure, TServerOpenFailure::sfNone);
    EXPECT_FALSE(resolved.LookedUp);
    EXPECT_EQ(resolved.Uri->Host, parsed.Uri->Host);
    // The host alone could match while an option was added or lost, so the complete connect
    // options are compared too.
    EXPECT_EQ(ServerUriConnectOptions(*resolved.Uri), ServerUriConnectOptions(*parsed.Uri));
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, HostPassedOn,
    testing::Values(TPassedCase{"ipv4", "postgresql://quillsum@127.0.0.1:5432/db"},
                    TPassedCase{"ipv6", "postgresql://quillsum@[::1]/db"},
                    TPassedCase{"ipv6_scoped", "postgresql://quillsum@[fe80::1%25lo]/db"},
                    TPassedCase{"socket_folder", "postgresql://quillsum@/db?host=/run/pg"},
                    TPassedCase{"socket_folder_escaped", "postgresql://quillsum@%2Frun%2Fpg/db"},
                    TPassedCase{"empty", "postgresql:///db"},
                    TPassedCase{"own_hostaddr",
                                "postgresql://quillsum@localhost/db?hostaddr=127.0.0.1"}),
    [](const testing::TestParamInfo<TPassedCase>& info) { return std::string(info.param.name); });

TEST(HostLookup, TellsNamesFromAddresses) {
    for (const char* name : {"localhost", "records.school.example", "db-1", "10.0.0.300"}) {
        EXPECT_TRUE(IsServerHostName(QString::fromUtf8(name))) << name;
    }
    for (const char* other : {"", "/tmp", "192.168.1.20", "::1", "2001:db8::7"}) {
        EXPECT_FALSE(IsServerHostName(QString::fromUtf8(other))) << other;
    }
}

TEST(HostLookup, NameGetsItsAddressesBesideIt) {
    const TServerUriResult parsed =
        ParseServerUri(QStringLiteral("postgresql://quillsum@localhost:5433/db?sslmode=prefer"));
    ASSERT_TRUE(parsed.Uri);
    const TResolvedServerUri resolved = ResolveServerUri(*parsed.Uri, kLimit);
    ASSERT_TRUE(resolved.Uri) << resolved.Failure.Detail.toStdString();
    EXPECT_TRUE(resolved.LookedUp);
    const auto hostaddr =
        std::find_if(resolved.Uri->Options.begin(), resolved.Uri->Options.end(),
                     [](const auto& option) { return option.first == u"hostaddr"; });
    ASSERT_NE(hostaddr, resolved.Uri->Options.end());
    const QStringList addresses = hostaddr->second.split(u',');
    ASSERT_FALSE(addresses.isEmpty());
    for (const QString& address : addresses) {
        // Whether localhost gives the IPv4 address, the IPv6 one or both depends on the machine.
        EXPECT_TRUE(address == u"127.0.0.1" || address == u"::1") << address.toStdString();
        EXPECT_FALSE(IsServerHostName(address)) << address.toStdString();
    }
    // One name for each address, as libpq pairs them; the rest of the URI as it was.
    const QStringList hosts = resolved.Uri->Host.split(u',');
    // With two addresses the host reads "localhost,localhost", while the single port 5433 stays as
    // it is.
    EXPECT_EQ(hosts.size(), addresses.size());
    EXPECT_EQ(hosts.count(QStringLiteral("localhost")), hosts.size());
    EXPECT_EQ(resolved.Uri->Port, 5433);
    EXPECT_EQ(resolved.Uri->Options.first().first, QStringLiteral("sslmode"));
}

TEST(HostLookup, LibpqTakesTheNameWithItsAddresses) {
    // Nothing listens on the discard port: libpq must try the address it was given, not stumble
    // over the options, and the refusal still names the host as set.
    const TServerUriResult parsed =
        ParseServerUri(QStringLiteral("postgresql://quillsum@localhost:9/db"));
    ASSERT_TRUE(parsed.Uri);
    const QString name = QStringLiteral("lookup-refused");
    {
        // The URI goes in unresolved, so the lookup has to happen inside these calls. The block
        // ends the life of db before removeDatabase, which must not run while a connection object
        // is still in use.
        QSqlDatabase db = AddServerDatabase(*parsed.Uri, name);
        const TServerOpen opened = OpenServerDatabase(db, *parsed.Uri);
        EXPECT_EQ(opened.Failure, TServerOpenFailure::sfUnreachable);
        const std::string detail = opened.Detail.toStdString();
        // Searching backwards from position 0 can match only at the very front, so this tests what
        // the message starts with.
        EXPECT_EQ(detail.rfind("localhost: ", 0), 0U) << detail;
        EXPECT_TRUE(detail.find("\"127.0.0.1\"") != std::string::npos ||
                    detail.find("\"::1\"") != std::string::npos)
            << detail;
        EXPECT_EQ(detail.find("hostaddr"), std::string::npos) << detail;
    }
    QSqlDatabase::removeDatabase(name);
}

}  // namespace
}  // namespace quillsum
