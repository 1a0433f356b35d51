// The SHA compression functions: each processes whole message blocks into an intermediate
// hash. The SHA-1 and SHA-256 ones run on the processor's SHA extensions when it has them.
#pragma once

#include <cstddef>
#include <cstdint>

using Sha32BlockFunction = void (*)(std::uint32_t* hash, const unsigned char* blocks,
                                    std::size_t blockCount);
using Sha64BlockFunction = void (*)(std::uint64_t* hash, const unsigned char* blocks,
                                    std::size_t blockCount);

// Portable code, correct on every processor.
void sha1BlocksPortable(std::uint32_t* hash, const unsigned char* blocks, std::size_t count);
void sha256BlocksPortable(std::uint32_t* hash, const unsigned char* blocks, std::size_t count);
void sha512BlocksPortable(std::uint64_t* hash, const unsigned char* blocks, std::size_t count);

// The same on the x86 SHA extensions; only to be called when shaExtensionsAvailable().
bool shaExtensionsAvailable();
void sha1BlocksShaExtensions(std::uint32_t* hash, const unsigned char* blocks, std::size_t count);
void sha256BlocksShaExtensions(std::uint32_t* hash, const unsigned char* blocks, std::size_t count);

// The functions the engine calls, chosen once for this processor.
Sha32BlockFunction sha1Blocks();
Sha32BlockFunction sha256Blocks();
inline Sha64BlockFunction sha512Blocks() { return sha512BlocksPortable; }

// Lets tests run the portable SHA-1 and SHA-256 code on a processor with the extensions.
// Returns whether the extensions are in use afterwards (never when the processor lacks them).
bool preferShaExtensions(bool prefer);
