// Fuzzes the manifest reader and the key and signature parsers with the same bytes: a
// manifest comes from anywhere a file can, and so do keys. Whatever reads must also
// write back to text that reads the same, and a strict DER signature must re-encode to
// its own bytes.
#include "manifest/key_formats.h"
#include "manifest/manifest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    torvexupdate::ManifestRead read = torvexupdate::ParseManifest(text);
    if (read.manifest) {
        const std::string json = torvexupdate::ManifestJson(*read.manifest);
        torvexupdate::ManifestRead again = torvexupdate::ParseManifest(json);
        Check(again.manifest.has_value() && torvexupdate::ManifestJson(*again.manifest) == json);
        Check(!torvexupdate::SignedBytes(*read.manifest, std::string(64, '0')).empty());
        for (const std::string& pattern : read.manifest->boards)
            torvexupdate::BoardMatches(pattern, text.substr(0, 64));
        if (!read.manifest->version.empty())
            Check(torvexupdate::ParseVersion(read.manifest->version).has_value());
    } else {
        Check(!read.problem.empty());
    }

    torvexupdate::EcPublicKey publicKey;
    torvexupdate::EcPrivateKey privateKey;
    std::string problem, raw;
    torvexupdate::ParsePublicKeyPem(text, &publicKey, &problem);
    if (torvexupdate::ParsePrivateKeyPem(text, &privateKey, &problem)) {
        // The canonical form of what was read reads back to the same key.
        std::string pem = "-----BEGIN EC PRIVATE KEY-----\n"
            + torvexupdate::Base64Encode(torvexupdate::PrivateKeyDer(privateKey)) + "\n-----END EC PRIVATE KEY-----\n";
        torvexupdate::EcPrivateKey again;
        Check(torvexupdate::ParsePrivateKeyPem(pem, &again, &problem) && again.d == privateKey.d
              && again.publicKey.x == privateKey.publicKey.x && again.publicKey.y == privateKey.publicKey.y);
    }
    if (torvexupdate::SignatureDerToRaw(text, &raw))
        Check(torvexupdate::SignatureRawToDer(raw) == text);
    std::string decoded;
    if (torvexupdate::Base64Decode(text, &decoded))
        Check(decoded.size() <= text.size());
    return 0;
}
