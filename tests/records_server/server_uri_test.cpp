// The URI taken apart as libpq reads it, shown and passed on without its password.

#include "server_uri.h"

#include <gtest/gtest.h>

#include "password_redaction.h"
#include "records_destination.h"

namespace quillsum {
namespace {

struct TUriCase {
    // Ends up in the test's name, so GoogleTest needs it unique within the suite and made of
    // letters, digits and underscores.
    const char* name;
    const char* uri;
    const char* host;
    int port;
    const char* database;
    const char* user;
    const char* options;  // ServerUriConnectOptions
    // True when the URI carried a password, after the user name or as the password parameter; the
    // parse still succeeds.
    bool passwordIgnored;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TUriCase; without it a failure prints the raw bytes of the struct.
void PrintTo(const TUriCase& c, std::ostream* os) {
    *os << c.name;
}

class ServerUriParts : public testing::TestWithParam<TUriCase> {};

TEST_P(ServerUriParts, TakesTheUriApart) {
    const TUriCase& c = GetParam();
    const TServerUriResult result = ParseServerUri(QString::fromUtf8(c.uri));
    // Stops the test on a refusal, since the lines below dereference Uri.
    ASSERT_TRUE(result.Uri) << result.Problem.Text.toStdString();
    EXPECT_EQ(result.Problem.Kind, TProblemKind::pkNone);
    EXPECT_EQ(result.Uri->Host, QString::fromUtf8(c.host));
    EXPECT_EQ(result.Uri->Port, c.port);
    EXPECT_EQ(result.Uri->Database, QString::fromUtf8(c.database));
    EXPECT_EQ(result.Uri->User, QString::fromUtf8(c.user));
    EXPECT_EQ(ServerUriConnectOptions(*result.Uri), QString::fromUtf8(c.options));
    EXPECT_EQ(result.Uri->PasswordIgnored, c.passwordIgnored);
    // What is shown parses back to the same parts, and never holds a password.
    const QString shown = ServerUriDisplay(*result.Uri);
    EXPECT_FALSE(shown.contains(QLatin1String("secret"))) << shown.toStdString();
    const TServerUriResult again = ParseServerUri(shown);
    ASSERT_TRUE(again.Uri) << shown.toStdString();
    EXPECT_EQ(again.Uri->Host, result.Uri->Host);
    EXPECT_EQ(again.Uri->Port, result.Uri->Port);
    EXPECT_EQ(again.Uri->Database, result.Uri->Database);
    EXPECT_EQ(again.Uri->User, result.Uri->User);
    // PasswordIgnored is not compared, because the shown URI has lost its password and the second
    // parse has none to ignore.
    EXPECT_EQ(again.Uri->Options, result.Uri->Options);
}

INSTANTIATE_TEST_SUITE_P(
    Uris, ServerUriParts,
    testing::Values(
        TUriCase{"Full", "postgresql://teacher@school.example:6432/records", "school.example", 6432,
                 "records", "teacher", "", false},
        TUriCase{"ShortScheme", "postgres://db.lan/q", "db.lan", -1, "q", "", "", false},
        TUriCase{"NothingButScheme", "postgresql://", "", -1, "", "", "", false},
        TUriCase{"SocketInQuery", "postgresql:///quillsum?host=/run/postgresql", "/run/postgresql",
                 -1, "quillsum", "", "", false},
        TUriCase{"SocketEscapedInHost", "postgresql://%2Fvar%2Frun%2Fpg:5433/db", "/var/run/pg",
                 5433, "db", "", "", false},
        TUriCase{"Ipv6", "postgresql://u@[2001:db8::7]:5432/db", "2001:db8::7", 5432, "db", "u", "",
                 false},
        TUriCase{
            "OptionsPassedOnQuoted",
            "postgresql://h/db?sslmode=verify-full&application_name=Room%204&connect_timeout=3",
            "h", -1, "db", "",
            "sslmode='verify-full' application_name='Room 4' connect_timeout='3'", false},
        TUriCase{"QuoteInOptionEscaped", "postgresql://h/db?application_name=it%27s%5C", "h", -1,
                 "db", "", R"(application_name='it\'s\\')", false},
        TUriCase{"QueryOverridesParts", "postgresql://a:1/x?host=b&port=2&dbname=y&user=z", "b", 2,
                 "y", "z", "", false},
        TUriCase{"PasswordInUserInfoIgnored", "postgresql://anna:secret@h/db", "h", -1, "db",
                 "anna", "", true},
        TUriCase{"PasswordWithAtSignIgnored", "postgresql://anna:se@cret@h/db", "h", -1, "db",
                 "anna", "", true},
        TUriCase{"PasswordParameterIgnored", "postgresql://h/db?password=secret&sslmode=require",
                 "h", -1, "db", "", "sslmode='require'", true},
        TUriCase{"UnicodeNames", "postgresql://J%C3%B6rg@h/%C3%A9cole", "h", -1,
                 "\xC3\xA9"
                 "cole",
                 "J\xC3\xB6rg", "", false}),
    [](const testing::TestParamInfo<TUriCase>& info) { return std::string(info.param.name); });

struct TBadUri {
    const char* name;
    const char* uri;
    const char* error;  // a part of the message
};
void PrintTo(const TBadUri& c, std::ostream* os) {
    *os << c.name;
}

class ServerUriRefused : public testing::TestWithParam<TBadUri> {};

TEST_P(ServerUriRefused, NamesTheFaultWithoutThePassword) {
    const TServerUriResult result = ParseServerUri(QString::fromUtf8(GetParam().uri));
    EXPECT_FALSE(result.Uri);
    EXPECT_EQ(result.Problem.Kind, TProblemKind::pkInvalid);
    EXPECT_TRUE(result.Problem.Text.contains(QString::fromUtf8(GetParam().error)))
        << result.Problem.Text.toStdString();
    // Counts for the rows with u:secret in the URI: a message that quoted the whole input would
    // fail here.
    EXPECT_FALSE(result.Problem.Text.contains(QLatin1String("secret")));
}

// Port 70000 is above 65535, and port 0 is refused in the query too. %zz is no hex pair, while %FF
// decodes to a byte that UTF-8 does not allow; both give the same message. The semicolon is looked
// for after decoding, since a%3Bb holds none before. A misspelt parameter such as sslmod is
// refused by name rather than dropped.
INSTANTIATE_TEST_SUITE_P(
    Uris, ServerUriRefused,
    testing::Values(TBadUri{"OtherScheme", "mysql://u:secret@h/db", "not a PostgreSQL"},
                    TBadUri{"PlainPath", "/home/anna/records.sqlite", "not a PostgreSQL"},
                    TBadUri{"PortNotNumber", "postgresql://u:secret@h:54x/db", "port"},
                    TBadUri{"PortTooBig", "postgresql://h:70000/db", "port"},
                    TBadUri{"PortInQuery", "postgresql://h/db?port=0", "port"},
                    TBadUri{"BadEscape", "postgresql://h/d%zz", "%-escape"},
                    TBadUri{"NotUtf8", "postgresql://h/d%FF", "%-escape"},
                    TBadUri{"UnknownParameter", "postgresql://h/db?sslmod=require", "sslmod"},
                    TBadUri{"ParameterWithoutValue", "postgresql://h/db?sslmode", "name=value"},
                    TBadUri{"HostList", "postgresql://a,b/db", "one server"},
                    TBadUri{"SemicolonInOption", "postgresql://h/db?application_name=a%3Bb", "';'"},
                    TBadUri{"UnclosedIpv6", "postgresql://[::1/db", "["}),
    [](const testing::TestParamInfo<TBadUri>& info) { return std::string(info.param.name); });

struct TRedaction {
    const char* name;
    const char* text;
    const char* redacted;
};
void PrintTo(const TRedaction& c, std::ostream* os) {
    *os << c.name;
}

class PasswordRedaction : public testing::TestWithParam<TRedaction> {};

// Compares the whole text, so a redaction that also removes or changes something beside the
// password fails.
TEST_P(PasswordRedaction, LeavesNoPassword) {
    EXPECT_EQ(RedactPasswords(QString::fromUtf8(GetParam().text)).toStdString(),
              GetParam().redacted);
}

// In user info the colon goes with the password, from the first colon to the last @:
// anna:s3cr:et@h becomes anna@h. In a query or keyword list the name and = stay and just the value
// goes. A quoted value runs to its closing quote, past blanks and the escaped \' in the middle, so
// user=u after it survives.
INSTANTIATE_TEST_SUITE_P(
    Texts, PasswordRedaction,
    testing::Values(
        TRedaction{"UserInfo", "cannot reach postgresql://anna:s3cr:et@h:5/db now",
                   "cannot reach postgresql://anna@h:5/db now"},
        TRedaction{"AtSignInPassword", "postgres://anna:p@ss@h/db", "postgres://anna@h/db"},
        TRedaction{"UserWithoutPassword", "postgresql://anna@h/db", "postgresql://anna@h/db"},
        TRedaction{"QueryParameter", "postgresql://h/db?password=s3cret&sslmode=require",
                   "postgresql://h/db?password=&sslmode=require"},
        TRedaction{"KeywordForm", "host=h password='it\\'s secret' user=u",
                   "host=h password= user=u"},
        TRedaction{"SslPassword", "sslpassword=abc", "sslpassword="},
        TRedaction{"PlainText", "no route to host", "no route to host"}),
    [](const testing::TestParamInfo<TRedaction>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillsum
