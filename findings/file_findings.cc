#include "findings/file_findings.h"

namespace findings {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kEndMarker = "END";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

void FileFindings::read(std::string_view bytes) {
  lines_.take(bytes, [this](std::string_view line) { split(line); });
}

void FileFindings::read_to_the_end() {
  lines_.end([this](std::string_view line) { split(line); });
}

// Kinds as the listing tells lines apart: gpnconv's end marker; genconv's first line and the line
// behind an end marker are headers unless that line is an end marker too.
FileFindings::Kind FileFindings::kind_of(std::string_view line) {
  const bool end_marker = line.starts_with(kEndMarker);
  Kind kind = Kind::data;
  if (program_ == Program::gpnconv) {
    kind = end_marker ? Kind::end_marker : Kind::data;
  } else if (lines_cut_ == 1) {
    kind = Kind::header;
  } else if (end_marker) {
    kind = Kind::end_marker;
  } else if (last_kind_ == Kind::end_marker) {
    kind = Kind::header;
  }
  last_kind_ = kind;
  return kind;
}

void FileFindings::split(std::string_view line) {
  ++lines_cut_;
  if (lines_cut_ == 1 && line.starts_with(kByteOrderMark)) {
    tell(0,
         "the file begins with a UTF-8 byte-order mark, which shifts the fields of line 1; remove "
         "it with: sed -i '1s/^\\xEF\\xBB\\xBF//' " +
             file_word_);
  }
  waiting_.push_back({line.size(), kind_of(line)});
  waiting_bytes_.append(line);
}

void FileFindings::look_at_line_ends(std::string_view line) {
  if (lf_line_ends_ || line.find('\n') == std::string_view::npos) {
    return;
  }
  lf_line_ends_ = true;
  tell(0,
       "lines end in LF alone, which ends no line here: the lines run together, cut into pieces "
       "of 255 bytes; give the file DOS line ends first: sed -i 's/\\r*$/\\r/' " +
           file_word_);
}

void FileFindings::written(std::string_view bytes) {
  if (bytes != kLineEnd) {
    result_line_.append(bytes);
    return;
  }
  pair(result_line_);
  result_line_.clear();
}

void FileFindings::pair(std::string_view result) {
  if (waiting_.empty()) {
    return;  // a write the lines read do not explain: nothing to pair it with
  }
  const Waiting source = waiting_.front();
  waiting_.pop_front();
  const std::string_view bytes(waiting_bytes_.data(), source.length);
  const int32_t number = ++paired_;
  look_at_line_ends(bytes);
  if (bytes.find('\r') != std::string_view::npos) {
    pairs_lost_ = true;
  }
  if (judge_lines_ && !pairs_lost_ && source.kind == Kind::data &&
      bytes.find('\n') == std::string_view::npos) {
    std::string text = data_line_findings(program_, bytes, result);
    if (!text.empty()) {
      tell(number, std::move(text));
    }
  }
  waiting_bytes_.erase(0, source.length);
}

void FileFindings::finish(int32_t lines_read, bool past_the_end) {
  // The line the run stopped at, if it read one, was written for in part or not at all.
  if (lines_read > paired_ && !waiting_.empty()) {
    look_at_line_ends(std::string_view(waiting_bytes_.data(), waiting_.front().length));
  }
  past_the_end_ = past_the_end;
}

std::string FileFindings::cause_of_failure() const {
  if (lf_line_ends_) {
    return "its lines end in LF alone, which ends no line here";
  }
  if (!past_the_end_) {
    return "";
  }
  if (lines_.ended_by_mark()) {
    return lines_cut_ == 0 ? "a 1Ah byte ends it before its first line"
                           : "a 1Ah byte ends it after line " + std::to_string(lines_cut_);
  }
  if (program_ == Program::genconv && last_kind_ == Kind::end_marker) {
    return "its last \"END\" is not followed by the second \"END\" that ends the file";
  }
  if (program_ == Program::genconv && lines_cut_ > 0) {
    return "its last section is not closed by \"END\"";
  }
  return "";
}

void FileFindings::tell(int32_t line, std::string text) {
  any_ = true;
  tell_({line, std::move(text)});
}

}  // namespace findings
