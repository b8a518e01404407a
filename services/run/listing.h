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

/// What a line is to the ending of a run, as its listing declares it: the line that shows the
/// program's message and goes on to the end, or the trap statement that errors go to.
enum class LineRole : uint8_t { statements, message, trap };

/// One numbered line of a program: its number, as the error report prints it, its statements,
/// a member of the program that gives the line to go on at, and its role. A line without
/// statements has no body and runs on into the next.
template <class Program>
struct ListedLine {
  int16_t number;
  Jump (Program::*body)() = nullptr;
  LineRole role = LineRole::statements;
};

/// A program's numbered lines in order, numbers rising, with at most one message line and one
/// trap. A jump names its line by number and is found in the listing when the program is
/// compiled: a line the listing lacks does not compile.
template <class Program, std::size_t N>
struct Listing {
  consteval Listing(const std::array<ListedLine<Program>, N>& listed) : lines(listed) {
    for (std::size_t place = 0; place < N; ++place) {
      numbers[place] = lines[place].number;
    }
    message_place = place_of(LineRole::message);
    for (std::size_t place = 1; place < N; ++place) {
      if (lines[place - 1].number >= lines[place].number) {
        throw "the numbers of a listing rise";
      }
    }
    for (const LineRole role : {LineRole::message, LineRole::trap}) {
      if (place_of(role) != N && place_of(role, place_of(role) + 1) != N) {
        throw "a listing has one line of each role";
      }
    }
  }

  /// Line `number`, for a jump.
  consteval Jump line(int16_t number) const {
    const std::size_t place = place_of(number);
    if (place == N) {
      throw "a jump to a line the listing lacks";
    }
    return {place};
  }

  /// The trap statement's line, for arming the trap.
  consteval Jump trap() const {
    const std::size_t place = place_of(LineRole::trap);
    if (place == N) {
      throw "a listing without a trap arms none";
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

  /// The place of the first line of `role` from `from` on, or N.
  constexpr std::size_t place_of(LineRole role, std::size_t from = 0) const {
    std::size_t place = from;
    while (place < N && lines[place].role != role) {
      ++place;
    }
    return place;
  }

  std::array<ListedLine<Program>, N> lines;
  /// The lines' numbers and the message line's place (N for none) by themselves, for the runner
  /// to look up from line to line.
  std::array<int16_t, N> numbers{};
  std::size_t message_place = N;
};

}  // namespace services
