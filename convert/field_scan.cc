#include "convert/field_scan.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "convert/field_scan_steps.h"
#include "services/text/text_operations.h"

namespace convert {
namespace {

/// The most one step appends: the characters a shift takes, then the point.
constexpr std::size_t kMostAppendedByStep = kCharactersTakenByShift + 1;
/// The longest line the scans are gathered for; longer ones go step by step.
constexpr std::size_t kLongestLine = 255;
/// What a step holds for a moment besides: its character, and the shifted characters built apart.
constexpr std::size_t kMostHeldByStep = 1 + kMostAppendedByStep;

}  // namespace

// A whole start from 1, a last position within a line of at most kLongestLine, and room in the
// storage and in the field text for the most its steps could append and hold. A start that is
// no number fails the comparisons.
bool no_step_can_fail(const services::TextStorage& texts, std::string_view line,
                      const ScanParameters& scan, const services::Text& field_text) {
  // Within these bounds the start converts to int exactly when it is whole.
  if (line.size() > kLongestLine || !(scan.start >= 1.0f && scan.start <= 32767.0f) ||
      scan.last_position > static_cast<int>(line.size())) {
    return false;
  }
  const auto start = static_cast<int>(scan.start);
  const int last = scan.last_position;
  if (static_cast<float>(start) != scan.start) {
    return false;
  }
  const std::size_t most_appended =
      last >= start ? kMostAppendedByStep * static_cast<std::size_t>(last - start + 1) : 0;
  return field_text.bytes().size() + most_appended <=
             static_cast<std::size_t>(services::kMaxTextLength) &&
         texts.has_room(most_appended + kMostHeldByStep);
}

namespace {

/// scan_gathered for one step rule, on the bytes. The field is gathered apart and appended to
/// the field text once, and the character under the scan is set once, to the last one a step
/// took. Inlined into the way that checks first, so that a scan makes a single call.
template <bool kBlankEnds, bool kPointsShifted>
[[gnu::always_inline]] inline ScanEnd gather(services::ErrorChannel& errors,
                                             services::TextStorage& texts, std::string_view line,
                                             const ScanParameters& scan, services::Text& field_text,
                                             services::Text& current_char) {
  // A whole start, as no_step_can_fail found it; the last position may lie below 1.
  const auto start = static_cast<int>(scan.start);
  const int last = scan.last_position;
  if (last < start) {
    return {ScanOutcome::ran_off, scan.start};  // no step: nothing changes
  }
  // From here on 0-based: the first step's character, and one past the last position's.
  const char* const bytes = line.data();
  const auto first = static_cast<std::size_t>(start - 1);
  const auto end = static_cast<std::size_t>(last);
  std::size_t at = first;
  std::size_t looked_at = 0;  // the index of the character the last step took
  ScanOutcome outcome = ScanOutcome::ran_off;
  if constexpr (!kPointsShifted) {
    // Every step takes its character until one stops: the field is the bytes before it.
    if constexpr (kBlankEnds) {
      while (at != end && bytes[at] != kBlank.front()) {
        ++at;
      }
    } else {
      at = end;
    }
    looked_at = at;
    if (at != end) {
      errors.set_current_line(scan.setup_line);
      outcome = ScanOutcome::stopped_at_blank;
    } else {
      looked_at = end - 1;
    }
    // Neither can fail: no_step_can_fail found the room, and the character lies in the line.
    texts.append_to(field_text, {bytes + first, at - first});
  } else {
    std::array<char, kMostAppendedByStep * kLongestLine> gathered;
    std::size_t length = 0;
    bool shifted_last = false;
    for (;;) {
      const char character = bytes[at];
      if (kBlankEnds && character == kBlank.front()) {
        errors.set_current_line(scan.setup_line);
        outcome = ScanOutcome::stopped_at_blank;
        looked_at = at;
        break;
      }
      if (character == kPoint.front()) {
        // The three characters behind the point (fewer at the end of the line), then the point.
        const std::size_t taken =
            std::min(static_cast<std::size_t>(kCharactersTakenByShift), line.size() - at - 1);
        if (taken == kCharactersTakenByShift) {
          std::memcpy(gathered.data() + length, bytes + at + 1, kCharactersTakenByShift);
        } else {
          std::copy_n(bytes + at + 1, taken, gathered.data() + length);
        }
        length += taken;
        gathered[length++] = kPoint.front();
        at += kCharactersTakenByShift + 1;
        if (at >= end) {
          shifted_last = true;
          break;
        }
        continue;
      }
      gathered[length++] = character;
      if (++at == end) {
        break;
      }
    }
    if (outcome == ScanOutcome::ran_off) {
      looked_at = shifted_last ? at - (kCharactersTakenByShift + 1) : at - 1;
    }
    texts.append_to(field_text, {gathered.data(), length});
  }
  texts.assign_character(current_char, bytes[looked_at]);
  return {outcome, static_cast<float>(static_cast<int>(at) + 1)};
}

using ScanWay = ScanEnd (*)(services::ErrorChannel&, services::TextStorage&, std::string_view,
                            const ScanParameters&, services::Text&, services::Text&);

// By whether points are shifted, then whether a blank ends the field. Called through a table,
// each way keeps its own frame and the choice costs none.
constexpr ScanWay kGatheredWays[2][2] = {{gather<false, false>, gather<true, false>},
                                         {gather<false, true>, gather<true, true>}};

}  // namespace

ScanEnd scan_gathered(services::ErrorChannel& errors, services::TextStorage& texts,
                      std::string_view line, const ScanParameters& scan, services::Text& field_text,
                      services::Text& current_char) {
  return kGatheredWays[scan.points_shifted][scan.blank_ends_field](errors, texts, line, scan,
                                                                   field_text, current_char);
}

template <bool kBlankEnds, bool kPointsShifted>
ScanEnd scan_field_by_rule(services::ErrorChannel& errors, services::TextStorage& texts,
                           std::string_view line, const ScanParameters& scan,
                           services::Text& field_text, services::Text& current_char) {
  // The set-up cannot fail, so only the steps and the tests need their lines.
  errors.set_current_line(scan.advance_line);
  if (!no_step_can_fail(texts, line, scan, field_text)) [[unlikely]] {
    return scan_step_by_step(errors, texts, line, scan, field_text, current_char);
  }
  return gather<kBlankEnds, kPointsShifted>(errors, texts, line, scan, field_text, current_char);
}

template ScanEnd scan_field_by_rule<false, false>(services::ErrorChannel&, services::TextStorage&,
                                                  std::string_view, const ScanParameters&,
                                                  services::Text&, services::Text&);
template ScanEnd scan_field_by_rule<true, false>(services::ErrorChannel&, services::TextStorage&,
                                                 std::string_view, const ScanParameters&,
                                                 services::Text&, services::Text&);
template ScanEnd scan_field_by_rule<false, true>(services::ErrorChannel&, services::TextStorage&,
                                                 std::string_view, const ScanParameters&,
                                                 services::Text&, services::Text&);
template ScanEnd scan_field_by_rule<true, true>(services::ErrorChannel&, services::TextStorage&,
                                                std::string_view, const ScanParameters&,
                                                services::Text&, services::Text&);

}  // namespace convert
