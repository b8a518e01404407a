#include "services/console/number_text.h"

namespace services {

std::string number_text(int32_t value) {
  // Widened so that the magnitude of the most negative value fits.
  const int64_t wide = value;
  std::string text = value < 0 ? "-" : " ";
  text += std::to_string(wide < 0 ? -wide : wide);
  text += ' ';
  return text;
}

}  // namespace services
