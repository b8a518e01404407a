#pragma once

#include "services/console/console.h"
#include "services/error/error_channel.h"
#include "services/files/files.h"
#include "services/text/text_storage.h"

namespace services {

/// The services a program's statements call, made once for the run.
struct RunServices {
  ErrorChannel& errors;
  TextStorage& texts;
  Console& console;
  Files& files;
};

}  // namespace services
