#pragma once

#include "services/error/error_channel.h"

namespace fakes {

/// The code `operation` raises, 0 when it raises nothing.
template <class Operation>
int raised_code(Operation&& operation) {
  try {
    operation();
  } catch (const services::RaisedError& raised) {
    return raised.code;
  }
  return 0;
}

}  // namespace fakes
