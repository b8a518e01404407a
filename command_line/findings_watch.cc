#include "command_line/findings_watch.h"

namespace command_line {

void FindingsWatch::read(std::string_view bytes, bool to_the_end) noexcept {
  watch([&] {
    findings_.read(bytes);
    if (to_the_end) {
      findings_.read_to_the_end();
    }
  });
}

void FindingsWatch::written(std::string_view bytes) noexcept {
  watch([&] { findings_.written(bytes); });
}

bool FindingsWatch::wants_the_rest() noexcept {
  bool wanted = false;
  watch([&] { wanted = findings_.wants_the_rest(); });
  return wanted;
}

host::WriteAnswer UnwrittenResult::write(host::FileHandle handle, std::string_view bytes,
                                         host::RequestMark mark) {
  if (handle == kNoFile) {
    watch_.written(bytes);
    return std::nullopt;
  }
  return files_.write(handle, bytes, mark);
}

host::WriteAnswer UnwrittenResult::write_out(host::FileHandle handle) {
  return handle == kNoFile ? std::nullopt : files_.write_out(handle);
}

std::optional<host::DosFailure> UnwrittenResult::close(host::FileHandle handle) {
  return handle == kNoFile ? std::nullopt : files_.close(handle);
}

}  // namespace command_line
