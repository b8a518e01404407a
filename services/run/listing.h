#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace services {

/// Where a line's body goes on: a place in its listing.
struct Jump {
  std::size_t place;
  friend bool operator==(Jump, Jump) = default;
};

/// The line that follows in the listing.
inline constexpr Jump kNextLine{SIZE_MAX};

/// One numbered line of a program: its number, as the error report prints it, and its
/// statements, a member of the program that gives the line to go on at. A line without
/// statements has no body and runs on into the next.
template <class Program>
struct ListedLine {
  int16_t number;
  Jump (Program::*body)() = nullptr;
};

/// A program's numbered lines in order, numbers rising. A jump names its line by number and is
/// found in the listing when the program is compiled: a line the listing lacks does not compile.
template <class Program, std::size_t N>
struct Listing {
  consteval Listing(const std::array<ListedLine<Program>, N>& listed) : lines(listed) {
    for (std::size_t place = 1; place < N; ++place) {
      if (lines[place - 1].number >= lines[place].number) {
        throw "the numbers of a listing rise";
      }
    }
  }

  /// Line `number`, for a jump or the trap.
  consteval Jump line(int16_t number) const {
    const std::size_t place = place_of(number);
    if (place == N) {
      throw "a jump to a line the listing lacks";
    }
    return {place};
  }

  /// The place of line `number`, or N when the listing lacks it.
  constexpr std::size_t place_of(int16_t number) const {
    std::size_t place = 0;
    while (place < N && lines[place].number != number) {
      ++place;
    }
    return place;
  }

  std::array<ListedLine<Program>, N> lines;
};

}  // namespace services
