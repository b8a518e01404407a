/*
 * Checks that a ReadAhead put over another DosFiles gives the same reads as that object used
 * alone, and that it leaves a shared file offset where the caller's reading stopped. One test
 * compares read by read for file sizes around the block size; the other reads standard input
 * through it and looks at the offset before and after the close.
 */
#include "host/quiet/read_ahead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/dos_files/linux_dos_files.h"
#include "host/quiet/named_files.h"
#include "tests/support/temp_directory.h"

namespace host {
namespace {

using fakes::TempDirectory;

// Every read of `size` bytes until one gives fewer: what each gave, as the services see it.
std::vector<std::string> reads_of(DosFiles& files, const std::string& name, std::size_t size) {
  const DosResult<FileHandle> opened = files.open_for_reading(name);
  std::vector<std::string> reads;
  if (opened.failed()) {
    return reads;
  }
  std::string block(size, '\0');
  for (;;) {
    const DosResult<std::size_t> got = files.read(opened.value(), block);
    reads.push_back(got.failed() ? "<failed>" : block.substr(0, got.value()));
    // A read shorter than asked marks the end. A file of 128 bytes read 128 at a time thus gives a
    // full read and then an empty one, and both are compared.
    if (got.failed() || got.value() < size) {
      break;
    }
  }
  EXPECT_EQ(files.close(opened.value()), std::nullopt);
  return reads;
}

std::string bytes_of_size(std::size_t size) {
  std::string bytes;
  for (std::size_t i = 0; i < size; ++i) {
    // 31 and 251 have no common factor, so 251 different values pass before the pattern repeats,
    // and bytes given from a slightly wrong position differ.
    bytes.push_back(static_cast<char>(i * 31 % 251));
  }
  return bytes;
}

TEST(ReadAhead, GivesEachReadWhatReadingAloneGives) {
  constexpr std::size_t kBlock = ReadAhead::kBlockSize;
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{127}, std::size_t{128},
                           kBlock - 1, kBlock, kBlock + 1, kBlock + 128, 3 * kBlock + 77}) {
    TempDirectory directory;
    TempDirectory::write_file("SOURCE", bytes_of_size(size));
    for (std::size_t read_size : {std::size_t{128}, std::size_t{100}, kBlock + 3}) {
      LinuxDosFiles files;
      ReadAhead ahead(files);
      EXPECT_EQ(reads_of(ahead, "SOURCE", read_size), reads_of(files, "SOURCE", read_size))
          << "a file of " << size << " bytes read " << read_size << " at a time";
    }
  }
}

TEST(ReadAhead, LeavesASharedOffsetBehindTheBytesGiven) {
  TempDirectory directory;
  TempDirectory::write_file("SOURCE", bytes_of_size(100000));
  const int saved_input = ::dup(STDIN_FILENO);
  const int source = ::open("SOURCE", O_RDONLY);
  ASSERT_GE(source, 0);
  // Duplicated descriptors share one offset, so lseek on standard input sees what reading through
  // the path "-" has consumed.
  ASSERT_EQ(::dup2(source, STDIN_FILENO), STDIN_FILENO);
  {
    NamedFiles named({"1.GPN", "-"}, {"2.GPN", "unused"});
    ReadAhead ahead(named);
    const DosResult<FileHandle> opened = ahead.open_for_reading("1.GPN");
    ASSERT_FALSE(opened.failed());
    char block[128];
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(ahead.read(opened.value(), block).value(), sizeof block);
    }
    EXPECT_GT(::lseek(STDIN_FILENO, 0, SEEK_CUR), 3 * 128) << "read ahead";
    EXPECT_EQ(ahead.close(opened.value()), std::nullopt);
  }
  // Three reads of 128 bytes were given, so the offset must be back at 384.
  EXPECT_EQ(::lseek(STDIN_FILENO, 0, SEEK_CUR), 3 * 128);
  ::dup2(saved_input, STDIN_FILENO);
  ::close(saved_input);
  ::close(source);
}

}  // namespace
}  // namespace host
