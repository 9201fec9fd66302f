// Manifests and their signatures: the reader against malformed text, the key and
// signature encodings, each refusal of a file, a board or a signature, and signatures
// crossing between our code and the openssl command line in both directions.
#include "manifest/key_formats.h"
#include "manifest/manifest.h"
#include "manifest/manifest_check.h"
#include "system/paths.h"
#include "words/language.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

using namespace torvexupdate;
using testing_support::CopyFile;
using testing_support::ReadFile;
using testing_support::ScratchFolder;
using testing_support::WriteFile;

namespace {

const std::string kData = TORVEX_UPDATE_TEST_DATA;
// SHA-256 of release.pub.pem's DER, as `openssl pkey -pubin -outform DER | sha256sum` gives it.
const std::string kReleaseFingerprint = "223edd8500f3fb760fb5f3780e7127850c121fc8de0aacfdd6c296876c72fe12";
// The same as people read it, in sixteen groups of four.
const std::string kReleaseKeyForPeople
    = "223e dd85 00f3 fb76 0fb5 f378 0e71 2785 0c12 1fc8 de0a acfd d6c2 9687 6c72 fe12";

std::string Data(const std::string& name)
{
    return ReadFile(JoinPath(kData, name));
}

// A folder with app.bin (the maker's file, 256 bytes) and a trusted-keys folder.
struct Release {
    ScratchFolder folder{"manifest"};
    std::string app = folder.File("app.bin");
    std::string manifest = folder.File("app.bin.manifest.json");
    std::string keys = folder.File("trusted-keys");

    Release() { CopyFile(JoinPath(kData, "maker/app.bin"), app); }
    void PutKey(const std::string& as, const std::string& text)
    {
        std::filesystem::create_directories(keys);
        WriteFile(JoinPath(keys, as), text);
    }
    void Trust(const std::string& keyFile, const std::string& as) { PutKey(as, Data(keyFile)); }
    // Our own manifest for app.bin, signed with `key` ("" for none).
    void Make(const std::string& key, const std::string& version = "1.2.0")
    {
        ManifestRequest request{version, {"SIM-BOARD-*"}, "notes", key.empty() ? "" : Data(key)};
        Manifest made;
        std::string problem;
        ASSERT_TRUE(MakeManifest(FactsOfFile(app), request, &made, &problem)) << problem;
        ASSERT_TRUE(WriteManifestFile(manifest, made, &problem)) << problem;
    }
    ManifestVerdict Check(const std::string& board = "SIM-BOARD-0001", const std::string& carried = "",
                          ManifestOverrides overrides = {})
    {
        VersionFloor floor;
        floor.version = carried;
        return CheckAgainstManifest(app, FactsOfFile(app), board, floor, keys, overrides);
    }
};

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(Manifest, WrittenManifestReadsBackAndMalformedOnesSayWhy)
{
    Release release;
    release.Make("release.pem");
    const std::string good = ReadFile(release.manifest);
    ManifestRead read = ParseManifest(good);
    ASSERT_TRUE(read.manifest) << read.problem;
    EXPECT_EQ(ManifestJson(*read.manifest), good);
    EXPECT_EQ(read.manifest->size, 256);
    EXPECT_EQ(read.manifest->banner[3], "BOARD\xC3\xA9");  // Windows-1252 0xE9 as UTF-8
    EXPECT_EQ(read.manifest->signature->key, kReleaseFingerprint);
    EXPECT_FALSE(ReadManifestFile(release.folder.File("none.json")).found);

    const struct {
        std::string text;
        std::string problem;
    } kMalformed[] = {
        {"{\"format\":", "it is not JSON"},
        {"[]", "not a JSON object"},
        {std::string(kManifestMaxBytes + 1, ' '), "larger than 64 KiB"},
        {Replaced(good, "\"notes\"", "\"extra\""), "does not know: \"extra\""},
        {Replaced(good, "\"format_version\": 1", "\"format_version\": 2"), "format version is not 1"},
        {Replaced(good, "\"size\": 256", "\"size\": -1"), "\"size\" is not a number of bytes"},
        {Replaced(good, "\"size\": 256", "\"size\": 2.5"), "\"size\" is not a number of bytes"},
        {Replaced(good, "\"sha256\": \"1c", "\"sha256\": \"1C"), "64 lower-case hex"},
        {Replaced(good, "\"TORVEX-TEST\",", ""), "not a list of five texts"},
        {Replaced(good, "\"1.2.0\"", "\"1.2\""), "not a semantic version"},
        {Replaced(good, "\"file\": \"app.bin\"", "\"file\": \"../app.bin\""), "not a file name"},
        {Replaced(good, "\"notes\": \"notes\"", "\"notes\": \"a\\u001b[2J\""), "holds control characters"},
        {Replaced(good, "\"SIM-BOARD-*\"", "\"\""), "a pattern is empty"},
        {Replaced(good, "\"SIM-BOARD-*\"", ""), "not a list of 1 to 32 patterns"},
        {Replaced(good, "\"file\": \"app.bin\",", ""), "field \"file\" is missing"},
        {Replaced(good, "\"torvex-manifest\"", "\"torvex-manifests\""), "it is not a torvex-manifest"},
    };
    for (const auto& row : kMalformed) {
        ManifestRead bad = ParseManifest(row.text);
        EXPECT_FALSE(bad.manifest) << row.problem;
        EXPECT_NE(bad.problem.find(row.problem), std::string::npos) << bad.problem;
        ThreadLanguage french(Language::kFrench);
        EXPECT_NE(ParseManifest(row.text).problem, bad.problem) << "not said in French: " << bad.problem;
    }
    {
        ThreadLanguage french(Language::kFrench);
        EXPECT_EQ(ParseManifest(kMalformed[0].text).problem, "ce n'est pas du JSON");
        EXPECT_EQ(ParseManifest(Replaced(good, "\"file\": \"app.bin\",", "")).problem, "le champ « file » manque");
    }
    // A damaged signature leaves the rest readable.
    const std::string value = read.manifest->signature->value;
    for (const std::string& damaged : {std::string("not*base64"), Base64Encode("\x30\x02\x02\x00")}) {
        ManifestRead bad = ParseManifest(Replaced(good, value, damaged));
        ASSERT_TRUE(bad.manifest) << bad.problem;
        EXPECT_FALSE(bad.manifest->signature);
        EXPECT_NE(bad.manifest->signatureProblem.find("\"value\" is not"), std::string::npos);
    }
}

TEST(Manifest, KeysInEveryFormOpensslWritesAndSignaturesInDerAndRaw)
{
    EcPrivateKey sec1, pkcs8;
    EcPublicKey publicKey;
    std::string problem;
    ASSERT_TRUE(ParsePrivateKeyPem(Data("release.pem"), &sec1, &problem)) << problem;
    ASSERT_TRUE(ParsePrivateKeyPem(Data("release-pkcs8.pem"), &pkcs8, &problem)) << problem;
    ASSERT_TRUE(ParsePublicKeyPem(Data("release.pub.pem"), &publicKey, &problem)) << problem;
    EXPECT_EQ(sec1.d, pkcs8.d);
    EXPECT_EQ(KeyFingerprint(sec1.publicKey), kReleaseFingerprint);
    EXPECT_EQ(KeyFingerprint(pkcs8.publicKey), kReleaseFingerprint);
    EXPECT_EQ(KeyFingerprint(publicKey), kReleaseFingerprint);

    auto publicPem = [](const std::string& der) {
        return "-----BEGIN PUBLIC KEY-----\n" + Base64Encode(der) + "\n-----END PUBLIC KEY-----\n";
    };
    std::string offCurve;
    ASSERT_TRUE(PemBlock(Data("release.pub.pem"), "PUBLIC KEY", &offCurve));
    offCurve.back() ^= 1;  // y no longer fits x
    const struct {
        std::string pem;
        bool isPrivate;
        std::string problem;
    } kRefused[] = {
        {Data("release.pub.pem"), true, "holds a public key"},
        {Data("release.pem"), false, "holds a private key"},
        {"-----BEGIN ENCRYPTED PRIVATE KEY-----\nAAAA\n-----END ENCRYPTED PRIVATE KEY-----\n", true, "encrypted"},
        {publicPem("\x30\x03\x02\x01\x01"), false, "not a well-formed public key"},
        {publicPem(offCurve), false, "not a P-256 point"},
        {Replaced(Data("release.pub.pem"), "-----END", "*-----END"), false, "no PEM public key"},
    };
    for (const auto& row : kRefused) {
        auto parse = [&] {
            problem.clear();
            EXPECT_FALSE(row.isPrivate ? ParsePrivateKeyPem(row.pem, &sec1, &problem)
                                       : ParsePublicKeyPem(row.pem, &publicKey, &problem));
            return problem;
        };
        std::string english = parse();
        EXPECT_NE(english.find(row.problem), std::string::npos) << english;
        ThreadLanguage french(Language::kFrench);
        EXPECT_NE(parse(), english) << "not said in French: " << english;
        if (row.pem == kRefused[0].pem) {
            EXPECT_EQ(problem, "elle contient une clé publique : pour signer, il faut la clé privée");
        }
    }

    // r with its high bit set takes a leading zero in DER; s with leading zeros loses them.
    std::string raw(32, '\x80');
    raw += std::string(31, '\0') + '\x05';
    std::string der = SignatureRawToDer(raw);
    EXPECT_EQ(der, std::string("\x30\x26\x02\x21\x00", 5) + std::string(32, '\x80') + std::string("\x02\x01\x05", 3));
    std::string back;
    ASSERT_TRUE(SignatureDerToRaw(der, &back));
    EXPECT_EQ(back, raw);
    // Trailing byte, not minimal, negative, a length one past the sequence's end and one past
    // the integer's, a long-form length for a short one.
    for (const std::string& bad :
         {der + '\0', std::string("\x30\x07\x02\x01\x01\x02\x02\x00\x05", 9),
          std::string("\x30\x06\x02\x01\x01\x02\x01\x85", 8), std::string("\x30\x07\x02\x01\x01\x02\x01\x05", 8),
          std::string("\x30\x06\x02\x01\x01\x02\x02\x05", 8), std::string("\x30\x81\x06\x02\x01\x01\x02\x01\x05", 9)})
        EXPECT_FALSE(SignatureDerToRaw(bad, &back)) << HexOf(bad);
}

TEST(Manifest, BoardPatternsAndVersions)
{
    for (const auto& [pattern, reference, matches] : std::vector<std::tuple<std::string, std::string, bool>>{
             {"SIM-BOARD-*", "SIM-BOARD-0001", true},
             {"SIM-BOARD-*", "SIM-BOARD-", true},
             {"SIM-BOARD-*", "sim-board-0001", false},
             {"LAB-??", "LAB-07", true},
             {"LAB-??", "LAB-7", false},
             {"*-7*", "A-B-C-77", true},
             {"A*B*C", "AXXBXXCX", false},
             {"LAB-07", "LAB-070", false},
             {"LAB-07", "LAB-0", false},
         })
        EXPECT_EQ(BoardMatches(pattern, reference), matches) << pattern << " " << reference;

    // Each version is below the next, as semantic versioning orders them.
    const char* kAscending[] = {"1.0.0-alpha",   "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta.2",
                                "1.0.0-beta.11", "1.0.0-rc.1",    "1.0.0+build.9",    "1.2.0",
                                "1.10.0",        "2.0.0"};
    for (std::size_t i = 0; i + 1 < std::size(kAscending); ++i)
        EXPECT_LT(CompareVersions(*ParseVersion(kAscending[i]), *ParseVersion(kAscending[i + 1])), 0)
            << kAscending[i] << " < " << kAscending[i + 1];
    EXPECT_EQ(CompareVersions(*ParseVersion("1.0.0+a"), *ParseVersion("1.0.0+b")), 0);
    for (const char* bad : {"1.2", "01.2.3", "1.2.3-", "1.2.3-01", "v1.2.3", "1.2.3+", "1..3"})
        EXPECT_FALSE(ParseVersion(bad)) << bad;
}

// Each refusal with its reason, and what lets a refused file through.
TEST(Manifest, EachRefusalNamesItsReason)
{
    const struct {
        const char* name;
        std::function<void(Release&)> prepare;
        std::string board, carried;
        ManifestOverrides overrides;
        ManifestRefusal refusal;
        std::string words;
        std::string alsoSaid = "";  // a second part of the words, when they hold a path in between
    } kCases[] = {
        {"signed by a trusted key",
         [](Release& r) { r.Make("release.pem"); },
         "SIM-BOARD-0001",
         "1.2.0",
         {},
         ManifestRefusal::kNone,
         "signed by release-2026.pem (key " + kReleaseKeyForPeople + ")"},
        {"signed with the PKCS#8 form of the key",
         [](Release& r) { r.Make("release-pkcs8.pem"); },
         "SIM-BOARD-0001",
         "",
         {},
         ManifestRefusal::kNone,
         "signed by release-2026.pem"},
        {"cut copy",
         [](Release& r) {
             r.Make("release.pem");
             WriteFile(r.app, ReadFile(r.app).substr(0, 100));
         },
         "SIM-BOARD-0001",
         "",
         {},
         ManifestRefusal::kSize,
         "the file is 100 bytes, its manifest says 256: the copy is incomplete"},
        {"one changed byte",
         [](Release& r) {
             r.Make("release.pem");
             std::string bytes = ReadFile(r.app);
             bytes[200] ^= 1;
             WriteFile(r.app, bytes);
         },
         "SIM-BOARD-0001",
         "",
         {},
         ManifestRefusal::kSha256,
         "was changed or damaged after its maker released it"},
        {"wrong board",
         [](Release& r) { r.Make("release.pem"); },
         "LAB-0001",
         "",
         {},
         ManifestRefusal::kWrongBoard,
         "the board's reference is \"LAB-0001\", and the file is meant for \"SIM-BOARD-*\" only"},
        {"older version",
         [](Release& r) { r.Make("release.pem"); },
         "SIM-BOARD-0001",
         "1.10.0",
         {},
         ManifestRefusal::kOlderVersion,
         "the file's version 1.2.0 is older than 1.10.0, which the board carries"},
        {"older version allowed",
         [](Release& r) { r.Make("release.pem"); },
         "SIM-BOARD-0001",
         "1.10.0",
         {false, true},
         ManifestRefusal::kNone,
         "size, SHA-256 and banner match its manifest (version 1.2.0)"},
        {"unsigned",
         [](Release& r) { r.Make(""); },
         "SIM-BOARD-0001",
         "",
         {},
         ManifestRefusal::kUnsigned,
         "its manifest is not signed, and this site writes only files whose manifest one of its trusted keys signed"},
        {"unsigned allowed",
         [](Release& r) { r.Make(""); },
         "SIM-BOARD-0001",
         "",
         {true, false},
         ManifestRefusal::kNone,
         "size, SHA-256 and banner match"},
        {"foreign key",
         [](Release& r) { r.Make("foreign.pem"); },
         "SIM-BOARD-0001",
         "",
         {},
         ManifestRefusal::kUntrustedKey,
         "its manifest is signed by key 7792 0e31 ",
         "which is not among this site's trusted keys"},
        {"edited after signing, even with unsigned files allowed",
         [](Release& r) {
             r.Make("release.pem");
             WriteFile(r.manifest, Replaced(ReadFile(r.manifest), "\"notes\": \"notes\"", "\"notes\": \"edited\""));
         },
         "SIM-BOARD-0001",
         "",
         {true, true},
         ManifestRefusal::kEdited,
         "its manifest was edited after release-2026.pem (key " + kReleaseKeyForPeople + ") signed it"},
        {"banner that differs only in its last field",
         [](Release& r) {
             r.Make("");
             WriteFile(r.manifest, Replaced(ReadFile(r.manifest), "\"2026120\"", "\"2026121\""));
         },
         "SIM-BOARD-0001",
         "",
         {true, false},
         ManifestRefusal::kBanner,
         "field 5 of the file's banner is \"2026120\", its manifest says \"2026121\""},
        {"signature damaged",
         [](Release& r) {
             r.Make("release.pem");
             WriteFile(r.manifest, Replaced(ReadFile(r.manifest), "\"value\": \"", "\"value\": \"*"));
         },
         "SIM-BOARD-0001",
         "",
         {},
         ManifestRefusal::kSignatureMalformed,
         "its signature is malformed"},
        {"no manifest",
         [](Release&) {},
         "SIM-BOARD-0001",
         "",
         {},
         ManifestRefusal::kNoManifest,
         "it has no manifest (app.bin.manifest.json), and this site writes only files whose manifest"},
        {"manifest that is not JSON",
         [](Release& r) { WriteFile(r.manifest, "{"); },
         "SIM-BOARD-0001",
         "",
         {true, true},
         ManifestRefusal::kManifestMalformed,
         "its manifest app.bin.manifest.json is malformed: it is not JSON"},
    };
    for (const auto& row : kCases) {
        Release release;
        release.Trust("release.pub.pem", "release-2026.pem");
        row.prepare(release);
        ManifestVerdict verdict = release.Check(row.board, row.carried, row.overrides);
        EXPECT_EQ(verdict.ok, row.refusal == ManifestRefusal::kNone) << row.name;
        EXPECT_EQ(RefusalName(verdict.refusal), std::string(RefusalName(row.refusal))) << row.name;
        EXPECT_NE(verdict.words.find(row.words), std::string::npos) << row.name << ": " << verdict.words;
        EXPECT_NE(verdict.words.find(row.alsoSaid), std::string::npos) << row.name << ": " << verdict.words;
    }
}

TEST(Manifest, WithoutTrustedKeysSignaturesAreNotRequiredAndOverridesAreNamed)
{
    Release release;
    ManifestVerdict verdict = release.Check();
    EXPECT_TRUE(verdict.ok);
    ASSERT_EQ(verdict.notes.size(), 1u);
    EXPECT_EQ(verdict.notes[0], "it has no manifest (app.bin.manifest.json): its completeness could not be checked");

    release.Make("foreign.pem");
    verdict = release.Check();
    EXPECT_TRUE(verdict.ok) << verdict.words;
    EXPECT_EQ(verdict.signature, SignatureState::kUntrustedKey);
    EXPECT_FALSE(verdict.signatureChecked);
    EXPECT_TRUE(verdict.signer.keyFile.empty());
    ASSERT_EQ(verdict.notes.size(), 1u);
    EXPECT_EQ(verdict.notes[0].rfind("its signature was not checked: this site has no trusted keys (", 0), 0u)
        << verdict.notes[0];

    // A key file that is not a public key still makes signatures required.
    release.PutKey("broken.pem", "not a key");
    verdict = release.Check("SIM-BOARD-0001", "2.0.0", {true, true});
    EXPECT_TRUE(verdict.ok) << verdict.words;
    EXPECT_EQ(verdict.overrides, (std::vector<std::string>{"allow-unsigned", "allow-older"}));
    EXPECT_EQ(verdict.notes.at(0),
              "trusted key broken.pem skipped: it holds no PEM public key "
              "(-----BEGIN PUBLIC KEY-----)");
}

// A maker checks his own signature against the public key he names, whatever the site trusts.
TEST(Manifest, NamedKeyAloneDecides)
{
    Release release;
    release.Trust("foreign.pub.pem", "foreign.pem");  // the site's keys play no part
    TrustedKeys named;
    std::string problem;
    const std::string key = JoinPath(kData, "release.pub.pem");
    ASSERT_TRUE(ReadNamedKey(key, &named, &problem)) << problem;
    release.Make("release.pem");
    ManifestVerdict verdict = CheckFileAgainstManifest(release.app, FactsOfFile(release.app), named, {});
    EXPECT_TRUE(verdict.ok) << verdict.words;
    EXPECT_EQ(verdict.signer.keyFile, key);

    release.Make("foreign.pem");
    verdict = CheckFileAgainstManifest(release.app, FactsOfFile(release.app), named, {});
    EXPECT_EQ(verdict.refusal, ManifestRefusal::kUntrustedKey);
    EXPECT_NE(verdict.words.find(", not by " + key + " (key " + kReleaseKeyForPeople + ")"), std::string::npos)
        << verdict.words;

    EXPECT_FALSE(ReadNamedKey(JoinPath(kData, "release.pem"), &named, &problem));
    EXPECT_EQ(problem.rfind("the key " + JoinPath(kData, "release.pem") + " cannot be used: ", 0), 0u) << problem;
}

// scripts/make-manifest signed tests/update/data/maker/ with openssl: our code verifies it,
// and signs in turn for the openssl command line.
TEST(Manifest, OpensslSignatureIsVerifiedAndOursIsLeftForOpenssl)
{
    Release release;
    CopyFile(JoinPath(kData, "maker/app.bin.manifest.json"), release.manifest);
    release.Trust("release.pub.pem", "release.pem");
    ManifestVerdict verdict = release.Check("LAB-07", "1.2.0-rc.1");
    EXPECT_TRUE(verdict.ok) << verdict.words;
    EXPECT_EQ(verdict.signer.keyFile, "release.pem");
    EXPECT_EQ(verdict.manifest->notes, "Fixes the start-up delay.\nSecond line with a \\ backslash.");

    // Ours, for the openssl command line to check (ctest: update_signature_openssl).
    const std::string out = TORVEX_UPDATE_SIGNATURE_OUT;
    testing_support::RemoveTree(out);
    std::filesystem::create_directories(FsPath(out));
    Manifest ours = *verdict.manifest;
    std::string problem, der;
    ASSERT_TRUE(SignManifest(&ours, Data("release-pkcs8.pem"), &problem)) << problem;
    ASSERT_TRUE(Base64Decode(ours.signature->value, &der));
    WriteFile(JoinPath(out, "signed.txt"), SignedBytes(ours, kReleaseFingerprint));
    WriteFile(JoinPath(out, "signature.der"), der);
}

// With the openssl command line at hand (native builds): it verifies what we sign, and
// we verify what it signs with a key made now.
TEST(Manifest, OpensslCommandLineAndWeAgreeOnFreshKeysAndSignatures)
{
    if (std::system("openssl version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no openssl command line here";
    Release release;
    const std::string key = release.folder.File("fresh.pem"), pub = release.folder.File("fresh.pub.pem");
    const std::string quiet = " >/dev/null 2>&1";
    ASSERT_EQ(std::system(("openssl ecparam -name prime256v1 -genkey -out " + key + quiet).c_str()), 0);
    ASSERT_EQ(std::system(("openssl pkey -in " + key + " -pubout -out " + pub + quiet).c_str()), 0);

    // Ours, checked by openssl dgst.
    Manifest manifest;
    std::string pem, problem;
    ASSERT_TRUE(ReadKeyFile(key, &pem, &problem)) << problem;
    ASSERT_TRUE(MakeManifest(FactsOfFile(release.app), {"", {}, "", pem}, &manifest, &problem)) << problem;
    std::string der;
    ASSERT_TRUE(Base64Decode(manifest.signature->value, &der));
    WriteFile(release.folder.File("signed.txt"), SignedBytes(manifest, manifest.signature->key));
    WriteFile(release.folder.File("signature.der"), der);
    EXPECT_EQ(std::system(("openssl dgst -sha256 -verify " + pub + " -signature " + release.folder.File("signature.der")
                           + " " + release.folder.File("signed.txt") + quiet)
                              .c_str()),
              0);

    // openssl's, through the maker's script, checked by ours.
    const std::string script = JoinPath(kData, "../../../scripts/make-manifest");
    ASSERT_EQ(std::system((script + " " + release.app + " --version 1.0.0 --key " + key + quiet).c_str()), 0);
    release.PutKey("fresh.pem", ReadFile(pub));
    ManifestVerdict verdict = release.Check();
    EXPECT_TRUE(verdict.ok) << verdict.words;
    EXPECT_EQ(verdict.signer.keyFile, "fresh.pem");
}

}  // namespace
