#pragma once

#include <string>
#include <string_view>

namespace host {

/// `utf8` with the letters that names match without regard to case made capitals: a to z and
/// the Cyrillic letters of CP866 (а to я, ё, є, ї, ў). Every other byte stays as it is, broken
/// UTF-8 included, and the length does not change.
std::string folded_name(std::string_view utf8);

}  // namespace host
