// Messages with their digests as published for FIPS 180-4 and as computed by an independent
// implementation, shared by the engine and whole-input tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "digest/digest.h"

// Bytes (31 i + 7) mod 256: no two neighbours equal, so a misplaced byte changes the digest.
inline std::string patternMessage(std::size_t length) {
  // Zero-filled first, then every byte is overwritten below, so the length alone fixes the
  // message.
  std::string message(length, '\0');
  // The mask keeps each value in one byte, e.g. i = 9 gives 9 * 31 + 7 = 286, and 286 & 0xFF = 30.
  for (std::size_t i = 0; i < length; ++i) message[i] = static_cast<char>((i * 31 + 7) & 0xFF);
  return message;
}

// Lower-case hex, the form the published vectors use.
inline std::string lowerHex(const unsigned char* bytes, std::size_t count) {
  // Sixteen digits indexed by a nibble value 0 to 15.
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (std::size_t i = 0; i < count; ++i) {
    // The high nibble comes first, so byte 0xA9 gives 'a' (169 >> 4 = 10) and then '9' (169 & 15 =
    // 9).
    hex.push_back(digits[bytes[i] >> 4]);
    hex.push_back(digits[bytes[i] & 15]);
  }
  return hex;
}

// Overload for computed digests, so a ByteBuffer result can be compared directly with the hex
// strings in the tables below.
inline std::string lowerHex(const ByteBuffer& bytes) {
  return lowerHex(bytes.data(), bytes.size());
}

// One test case: a message, the algorithm code to run over it and the expected digest. The name is
// only a label and is shared by every algorithm run over the same message, so it does not identify
// a case alone.
struct DigestVector {
  std::string name;
  std::string message;
  // One of the Sha1 to Sha512 codes from digest/digest.h.
  std::int32_t algorithm;
  // Compare it with lowerHex of the computed bytes, never with upper-case output.
  std::string digest;  // lower-case hex
};

// The FIPS 180-4 example messages, the empty message and the padding boundaries.
inline std::vector<DigestVector> standardVectors() {
  // m448 is fourteen 4-letter groups, 56 bytes or 448 bits; m896 is fourteen 8-letter groups, 112
  // bytes or 896 bits, as the labels say.
  const std::string m448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  const std::string m896 =
      "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
      "lmnopqrsmnopqrstnopqrstu";
  // The padding cases sit at the block edges. With 64-byte blocks and an 8-byte length, 55 + 1 + 8
  // = 64 still fits one block while 56 needs a second. With 128-byte blocks and a 16-byte length,
  // 111 + 1 + 16 = 128 fits and 112 does not. The 63 and 64 (127 and 128) cases cover the
  // full-block edge.
  return {
      {"abc", "abc", Sha1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abc", "abc", Sha224, "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
      {"abc", "abc", Sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abc", "abc", Sha384,
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca13"
       "4c825a7"},
      {"abc", "abc", Sha512,
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a"
       "3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
      {"448 bits", m448, Sha1, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {"448 bits", m448, Sha224, "75388b16512776cc5dba5da1fd890150b0c6455cb4f58b1952522525"},
      {"448 bits", m448, Sha256,
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"896 bits", m896, Sha384,
       "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa9"
       "1746039"},
      {"896 bits", m896, Sha512,
       "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec"
       "4b5433ac7d329eeb6dd26545e96e55b874be909"},
      {"empty", "", Sha1, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"empty", "", Sha224, "d14a028c2a3a2bc9476102bb288234c415a2b01f828ea62ac5b3e42f"},
      {"empty", "", Sha256, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"empty", "", Sha384,
       "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14"
       "898b95b"},
      {"empty", "", Sha512,
       "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d28"
       "77eec2f63b931bd47417a81a538327af927da3e"},
      {"55 bytes", patternMessage(55), Sha1, "749bbefb28edc4638b28b2b9a9e03ab9a4032b90"},
      {"56 bytes", patternMessage(56), Sha1, "a5b6e9c29d201c774753ff8e7fb64931656f5e63"},
      {"63 bytes", patternMessage(63), Sha1, "d1a454409359fc372b4d22b3cea6488d6ba1be00"},
      {"64 bytes", patternMessage(64), Sha1, "39a0d8b645ad85f1f976731ed112ac9455e28b78"},
      {"55 bytes", patternMessage(55), Sha224,
       "c0c292e161a463ae5b77f08438f45cc0b34c0fa8e2fe0c6a8ddce7f5"},
      {"64 bytes", patternMessage(64), Sha224,
       "0d8dc940d62a2c2926eb2602fec283d0e12a9cf9fac0db61a466a550"},
      {"55 bytes", patternMessage(55), Sha256,
       "8aa994584139d128848eeebc4e815639ba5ab6e6e39574195a63ac4f14f7c43b"},
      {"56 bytes", patternMessage(56), Sha256,
       "ad574708f75c044c9b85de64cb568ee7711ff4f36448c6242f053ba8f6cc2b63"},
      {"63 bytes", patternMessage(63), Sha256,
       "280ed3e8ff1df845b2e7dfe6ac6cee817bef20e783cc65abc41b818b4d2fe076"},
      {"64 bytes", patternMessage(64), Sha256,
       "c6ab9724ade5b6a7a1edfffb12f3aa9181351355af8fd08c919952ad211339dd"},
      {"111 bytes", patternMessage(111), Sha384,
       "5922d169e553267e1846ae2128a026407faf487dab98dfb383e751d3846f82f6edbe70b48b6202327516159d3"
       "40c56a9"},
      {"112 bytes", patternMessage(112), Sha384,
       "b42aff1d6d298152801480cb2b5851c32afe5e5fbae583b0a9b52fe955440c3f276fd812c0f4439cf94c3f9e0"
       "3068a21"},
      {"127 bytes", patternMessage(127), Sha384,
       "e0cc0da38b3a32572851d199e9e485afe1e62f5c24ac1c7f0b6680a1ea9febbe49d02923617d02074dd2ad70b"
       "5671389"},
      {"128 bytes", patternMessage(128), Sha384,
       "95ab88109cbf117548a8ad35909ffefa175d06a9c42614b9d359548cff5d550b30affb36ff638cd32aa5f5409"
       "066c68a"},
      {"111 bytes", patternMessage(111), Sha512,
       "da780d8338a8a920ceb6892cb4ecbb0cc0c66956269aadd5dd0f48790a00857bd975890f3b2955a317738cc7a"
       "770820c29f922ffbc22020f1909d594cc987d1b"},
      {"112 bytes", patternMessage(112), Sha512,
       "053182f7fa4e59f8636e415a77ed4fdc650f0a43834c9d35adf899599c3ab9c4153f02ff50bd01888060cd36a"
       "6fa12d9db242fc35164c80135613514186d5843"},
      {"127 bytes", patternMessage(127), Sha512,
       "a7a75593826fd37d4e60f6101eabb9f8ab1cf4d5319ebc805266d5da8deb5097de1a235fc5d9d3d73c50ac100"
       "ffc75089fb454674ab61232091bd19cbdc67396"},
      {"128 bytes", patternMessage(128), Sha512,
       "df007a08f3aaae47e0c92ef840ecd43645ae6098c819f2a4a66174ef1cd49e5c6dfccf0616895e570b7564af6"
       "41de5863dff9f89c752913d30cf0ecf678e1635"},
  };
}

// A million 'a', the long FIPS 180-4 example.
inline std::vector<DigestVector> millionAVectors() {
  // Every DigestVector below holds its own std::string copy of this message, so the returned
  // vector carries five million-byte strings.
  const std::string m(1000000, 'a');
  return {
      {"million a", m, Sha1, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      {"million a", m, Sha224, "20794655980c91d8bbb4c1ea97618a4bf03f42581948b2ee4ee7ad67"},
      {"million a", m, Sha256, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {"million a", m, Sha384,
       "9d0e1809716474cb086e834e310a4a1ced149e9c00f248527972cec5704c2a5b07b8b3dc38ecc4ebae97ddd87"
       "f3d8985"},
      {"million a", m, Sha512,
       "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432ce"
       "577c31beb009c5c2c49aa2e4eadb217ad8cc09b"},
  };
}

// Messages of one chunk and of one chunk and a byte, as the whole-input operations read them.
inline std::vector<DigestVector> chunkBoundaryVectors() {
  // Lengths of 102400 and 102401 put the end of input exactly at a chunk edge and one byte past
  // it. 102400 is a multiple of both 64 and 128 (1600 and 800 blocks), so for the first message
  // all padding falls in an extra block.
  const std::string one = patternMessage(102400);
  const std::string more = patternMessage(102401);
  return {
      {"102400 bytes", one, Sha1, "d9e4665d9f7225415aa7da21828b3cb741b1eba3"},
      {"102400 bytes", one, Sha256,
       "c58ffb74399bfcea70d9b333d6cbf8cefd3d483cc8cc675b0c57f18128a448a7"},
      {"102400 bytes", one, Sha384,
       "942cf86efeb82ee8281c7b748c07a88b23b96309a5fa503b24093159f14960ac52f97f79a5ea900792a1da8eb"
       "b174288"},
      {"102400 bytes", one, Sha512,
       "878fb36a49f109c54fcb3d0cb8a4ed753211fd24b039129591637bb6a67c1f18dfd9cc488b82f417d365231a0"
       "87ae34ac4482e2ca352d331f166c65bf34fb9d6"},
      {"102401 bytes", more, Sha1, "d31689f42480c785bb851c26a90c8739427f8ed1"},
      {"102401 bytes", more, Sha256,
       "8454ca44abd07d1bbe87a0a39ea081740c554e788de219c90165ffd1b8d769e9"},
      {"102401 bytes", more, Sha384,
       "a7624dc6283855a1ae9226e2aed1c043b56d3155532535c27b4306e5eb0999bee711cb433b9bf9cc9fbb328af"
       "59027aa"},
      {"102401 bytes", more, Sha512,
       "f81d07ff3cd1b4013bff4047b614dbc26e26ed8612145145d7debcf5ba5129350b75dccb034eb583611aa4219"
       "8c2aace7a298c5286fdf3d52a3bb3847db9c117"},
  };
}
