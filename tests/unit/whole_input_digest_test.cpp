// digestFile and digestStream: chunked reading, the output buffer's state for every result,
// rewinding, and read errors that must never pass for a digest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "digest/digest.h"
#include "platform/file_system.h"
#include "support/temp_dir.h"
#include "unit/digest_vectors.h"

namespace {

// An in-memory stream that can be told to fail after some bytes or to refuse rewinding.
class MemoryStream final : public ByteStream {
 public:
  explicit MemoryStream(std::string data) : data_(std::move(data)) {}
  // Every call counts in reads, failed ones included. After one failure every read fails until
  // rewind.
  long long read(void* out, std::size_t size) override {
    ++reads;
    if (failed_) return -1;
    // The check comes before copying: failAt 0 fails the first read, and failAt equal to the size
    // fails the read that would have returned 0 at the end.
    if (position_ >= failAt) {
      failed_ = true;
      return -1;
    }
    // Copies no more than the request, the remaining data or the bytes left before failAt.
    const std::size_t count = std::min({size, data_.size() - position_, failAt - position_});
    std::memcpy(out, data_.data() + position_, count);
    position_ += count;
    return static_cast<long long>(count);
  }
  bool rewind() override {
    if (!rewindable) return false;
    position_ = 0;
    failed_ = false;
    return true;
  }
  std::size_t failAt = std::string::npos;
  bool rewindable = true;
  int reads = 0;

 private:
  std::string data_;
  std::size_t position_ = 0;
  bool failed_ = false;
};

std::string describe(const DigestVector& v) {
  return v.name + " algorithm " + std::to_string(v.algorithm);
}

TEST(WholeInputDigestTest, FileDigestsMatchAcrossChunkBoundaries) {
  ScopedTempDir dir;
  for (const auto& list : {chunkBoundaryVectors(), standardVectors()}) {
    for (const DigestVector& v : list) {
      // Sha224 is not accepted by these functions; the test for unaccepted algorithms expects -1
      // for it.
      if (v.algorithm == Sha224) continue;
      const std::string path = dir / "input";
      writeFile(path, v.message);
      ByteBuffer out;
      ASSERT_EQ(digestFile(v.algorithm, path, out), 0) << describe(v);
      EXPECT_EQ(lowerHex(out), v.digest) << describe(v);
    }
  }
}

TEST(WholeInputDigestTest, StreamDigestsMatchAcrossChunkBoundaries) {
  for (const DigestVector& v : chunkBoundaryVectors()) {
    MemoryStream stream(v.message);
    ByteBuffer out;
    ASSERT_EQ(digestStream(v.algorithm, stream, false, out), 0) << describe(v);
    EXPECT_EQ(lowerHex(out), v.digest) << describe(v);
    // One full chunk, then whatever is left, then the empty read that ends the loop.
    EXPECT_EQ(stream.reads, v.message.size() == 102400 ? 2 : 3) << describe(v);
  }
}

TEST(WholeInputDigestTest, UnacceptedAlgorithmsEmptyTheBufferAndOpenNothing) {
  // Rejection comes before any other work: the path is never opened, the stream is never read, and
  // the buffer is emptied.
  for (std::int32_t algorithm : {std::int32_t{Sha224}, 7, -1, 5}) {
    ByteBuffer out(5, 0xAA);
    EXPECT_EQ(digestFile(algorithm, "/nonexistent/never-opened", out), -1) << algorithm;
    EXPECT_TRUE(out.empty()) << algorithm;
    MemoryStream stream("abc");
    out.assign(5, 0xAA);
    EXPECT_EQ(digestStream(algorithm, stream, false, out), -1) << algorithm;
    EXPECT_TRUE(out.empty()) << algorithm;
    EXPECT_EQ(stream.reads, 0) << algorithm;
  }
  EXPECT_EQ(digestLength(Sha1), 20);
  EXPECT_EQ(digestLength(Sha224), 0);
  EXPECT_EQ(digestLength(Sha256), 32);
  EXPECT_EQ(digestLength(Sha384), 48);
  EXPECT_EQ(digestLength(Sha512), 64);
  EXPECT_EQ(digestLength(9), 0);
}

TEST(WholeInputDigestTest, MissingFileOrDirectoryGivesMinusFiveWithSizedBuffer) {
  ScopedTempDir dir;
  makeDirectories(dir / "sub");
  for (const std::string& path : {dir / "missing", dir / "sub", std::string()}) {
    ByteBuffer out;
    // A missing file, a directory and an empty path all give -5, yet the buffer is still sized to
    // the 48-byte digest length.
    EXPECT_EQ(digestFile(Sha384, path, out), -5) << path;
    EXPECT_EQ(out.size(), 48u) << path;
  }
}

TEST(WholeInputDigestTest, RewindFlagChoosesWholeStreamOrRest) {
  const std::string empty256 = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
  const std::string abc256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  MemoryStream stream("abc");
  ByteBuffer out;
  ASSERT_EQ(digestStream(Sha256, stream, false, out), 0);
  EXPECT_EQ(lowerHex(out), abc256);
  // Without rewinding, the exhausted stream yields the digest of the empty message.
  ASSERT_EQ(digestStream(Sha256, stream, false, out), 0);
  EXPECT_EQ(lowerHex(out), empty256);
  ASSERT_EQ(digestStream(Sha256, stream, true, out), 0);
  EXPECT_EQ(lowerHex(out), abc256);

  InputFile file;
  ScopedTempDir dir;
  writeFile(dir / "abc", "abc");
  ASSERT_TRUE(file.open(dir / "abc"));
  ASSERT_EQ(digestStream(Sha256, file, false, out), 0);
  // The first call used up the file; rewinding gives the digest of "abc" again.
  ASSERT_EQ(digestStream(Sha256, file, true, out), 0);
  EXPECT_EQ(lowerHex(out), abc256);
}

TEST(WholeInputDigestTest, ReadErrorsNeverGiveADigest) {
  const std::string message = patternMessage(300000);
  // Failing on the first read, inside the second chunk, and on the read that would end it.
  for (std::size_t failAt : {std::size_t{0}, std::size_t{150000}, message.size()}) {
    MemoryStream stream(message);
    stream.failAt = failAt;
    ByteBuffer out;
    EXPECT_EQ(digestStream(Sha512, stream, false, out), -3) << failAt;
    // A read error gives -3 while the buffer keeps the 64-byte digest size.
    EXPECT_EQ(out.size(), 64u) << failAt;
  }
  // A real I/O error: the first page of the address space is never mapped.
  if (InputFile memory; memory.open("/proc/self/mem")) {
    ByteBuffer fromFile;
    EXPECT_EQ(digestFile(Sha256, "/proc/self/mem", fromFile), -3);
    EXPECT_EQ(fromFile.size(), 32u);
  }

  MemoryStream stuck("abc");
  stuck.rewindable = false;
  ByteBuffer out;
  // A refused rewind gives -3 before any read.
  EXPECT_EQ(digestStream(Sha1, stuck, true, out), -3);
  EXPECT_EQ(stuck.reads, 0);
  // The unaccepted algorithm is reported as -1, ahead of the rewind failure.
  EXPECT_EQ(digestStream(7, stuck, true, out), -1);
}

}  // namespace
