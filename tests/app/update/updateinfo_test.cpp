// The update-information file: its signature, its fields, and the program's
// decisions on it.
#include "update_fixture.h"

#include "app/update/updaterules.h"

#include "qstring_printer.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdateAllowed, TypeAndGroupMustOccurInTheirBrackets)
{
    // Each case gives a validation string and this install's type and group; per the cases, the
    // type must be found in the first bracket and the group in the second, and a missing or empty
    // second bracket refuses.
    const struct {
        const char* validation;
        int type, group;
        bool allowed;
    } cases[] = {
        {"types[6]groups[3 4]", 6, 3, true},
        {"types[1 2 7]groups[3 4]", 6, 3, false},
        {"t[6]g[4 5]", 6, 3, false},
        {"[10][3]", 1, 3, true}, // a substring test: 1 is found in 10
        {"[6][]", 6, 3, false},
        {"", 6, 3, false},
        {"[6]", 6, 3, false},
        {"x[1,2,6,7]y[2,3,4,5,6,7,8,9]", 7, 9, true},
    };
    // The validation string is printed beside any failure so the failing case is named.
    for (const auto& c : cases)
        EXPECT_EQ(UpdateAllowed(QString::fromUtf8(c.validation), c.type, c.group), c.allowed) << c.validation;
}

TEST(SetupUrl, ReplacesXXXXXByTheClinicalSystemsSetup)
{
    // Both XXXXX occurrences, in the file name and in the query, are replaced.
    const QString url = QStringLiteral("https://h/updates/XXXXX-1.1.tar.gz?XXXXX");
    const struct {
        int type;
        const char* expected;
    } cases[] = {
        {1, "https://h/updates/stavoraISOFTSsetup-1.1.tar.gz?stavoraISOFTSsetup"},
        {2, "https://h/updates/stavoraISOFTSsetup-1.1.tar.gz?stavoraISOFTSsetup"},
        {7, "https://h/updates/stavoraISOFTSsetup-1.1.tar.gz?stavoraISOFTSsetup"},
        {3, "https://h/updates/stavoraEMISsetup-1.1.tar.gz?stavoraEMISsetup"},
        {5, "https://h/updates/stavoraEMISsetup-1.1.tar.gz?stavoraEMISsetup"},
        {6, "https://h/updates/stavoraTPPsetup-1.1.tar.gz?stavoraTPPsetup"},
        {0, "https://h/updates/XXXXX-1.1.tar.gz?XXXXX"},
        {8, "https://h/updates/XXXXX-1.1.tar.gz?XXXXX"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SetupUrl(url, c.type), QString::fromUtf8(c.expected)) << c.type;
    // A URL without XXXXX comes back unchanged for every type from 0 to 8.
    for (int type = 0; type < 9; ++type)
        EXPECT_EQ(SetupUrl(QStringLiteral("https://h/stavora-1.1.tar.gz"), type), QStringLiteral("https://h/stavora-1.1.tar.gz"));
}

TEST(LocalUpdateFileName, OnlySetupInThisCaseIsRenamed)
{
    EXPECT_EQ(LocalUpdateFileName(QStringLiteral("StavoraSetup-1.1.tar.gz")), QStringLiteral("StavoraSetup.tar.gz"));
    // Any name containing Setup with that capital S becomes StavoraSetup.tar.gz; the lowercase
    // setup of the next line does not.
    EXPECT_EQ(LocalUpdateFileName(QStringLiteral("xSetupy")), QStringLiteral("StavoraSetup.tar.gz"));
    EXPECT_EQ(LocalUpdateFileName(QStringLiteral("stavoraTPPsetup-1.1.tar.gz")), QStringLiteral("stavoraTPPsetup-1.1.tar.gz"));
    EXPECT_EQ(LocalUpdateFileName(QStringLiteral("package.tar.gz")), QStringLiteral("package.tar.gz"));
}

TEST(VersionIsNewer, ComparesPartByPart)
{
    EXPECT_TRUE(VersionIsNewer(QStringLiteral("1.1.0.0"), QStringLiteral("1.0.0.0")));
    // Parts compare as numbers: 10 beats 9, where text order would put 1.10 first.
    EXPECT_TRUE(VersionIsNewer(QStringLiteral("1.10.0.0"), QStringLiteral("1.9.0.0")));
    EXPECT_FALSE(VersionIsNewer(QStringLiteral("1.0.0.0"), QStringLiteral("1.0.0.0")));
    EXPECT_FALSE(VersionIsNewer(QStringLiteral("0.9"), QStringLiteral("1.0.0.0")));
    // An empty current version counts as older than any version.
    EXPECT_TRUE(VersionIsNewer(QStringLiteral("1.0.0.1"), QString()));
}

TEST(ParseUpdateInfo, ReadsASignedFile)
{
    const QByteArray package = "package bytes";
    const QByteArray file = signedInfo(QStringLiteral("1.1.0.0"), QStringLiteral("[6][3]"),
                                       QStringLiteral("http://h/XXXXX.tar.gz"), package);
    // The accepted keys are a list; having the test key beside the maker's is enough for this
    // signature to pass.
    const UpdateInfo info = ParseUpdateInfo(file, {MakerUpdateKey(), testPublicKey()});
    EXPECT_EQ(info.version, QStringLiteral("1.1.0.0"));
    EXPECT_EQ(info.date, QStringLiteral("12/12/2026"));
    EXPECT_EQ(info.validation, QStringLiteral("[6][3]"));
    EXPECT_EQ(info.notes, (QStringList{"Faster printing", "New label tokens"}));
    ASSERT_EQ(info.files.size(), 1);
    EXPECT_EQ(info.files[0].url, QStringLiteral("http://h/XXXXX.tar.gz"));
    EXPECT_EQ(info.files[0].size, package.size());
    EXPECT_EQ(info.files[0].sha256, QCryptographicHash::hash(package, QCryptographicHash::Sha256));
    EXPECT_EQ(MakerUpdateKey().size(), 32) << "the built-in key reads";
}

TEST(ParseUpdateInfo, RefusesWhatTheMakerDidNotSign)
{
    const QByteArray good = signedInfo(QStringLiteral("1.1.0.0"), QStringLiteral("[6][3]"),
                                       QStringLiteral("http://h/p.tar.gz"), "p");
    QByteArray tampered = good;
    // Changing a signed field after signing must break the signature.
    tampered.replace("1.1.0.0", "9.1.0.0");
    QByteArray badSignature = good;
    // The byte six from the end is swapped between A and B, so it always differs from the
    // original.
    badSignature[badSignature.size() - 6] = badSignature[badSignature.size() - 6] == 'A' ? 'B' : 'A';
    const QByteArray unsignedFile = infoText(QStringLiteral("1.1.0.0"), QString(), QString(), {});
    // A valid signature followed by a further field must still be refused.
    QByteArray trailing = good + "Version: 9.0.0.0\n";
    const QByteArray otherKey = SignUpdateInfo(unsignedFile, QByteArray(32, 'k'));
    // The hash field zz is not hex, so the file line is refused even though the signature is good.
    const QByteArray badFile = SignUpdateInfo("Stavora-Update: 1\nVersion: 1.1\nFile: http://h/p 12 zz\n", testPrivateKey());
    const QByteArray noVersion = SignUpdateInfo("Stavora-Update: 1\nDate: today\n", testPrivateKey());
    // A format number other than 1 is refused.
    const QByteArray otherKind = SignUpdateInfo("Stavora-Update: 2\nVersion: 1.1\n", testPrivateKey());
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"a changed field", tampered},       {"a changed signature", badSignature},
        {"no signature", unsignedFile},      {"a line after the signature", trailing},
        {"another key", otherKey},           {"a broken file line", badFile},
        {"no version", noVersion},           {"another kind of file", otherKind},
        {"empty", QByteArray()},             {"garbage", QByteArray(5000, '\xff')},
    };
    for (const auto& c : cases)
        EXPECT_THROW(ParseUpdateInfo(c.file, {testPublicKey()}), EUpdateError) << c.name;
    // A correctly signed file still fails when only the maker's key is accepted.
    EXPECT_THROW(ParseUpdateInfo(good, {MakerUpdateKey()}), EUpdateError) << "the test key is not the maker's";
}

} // namespace
