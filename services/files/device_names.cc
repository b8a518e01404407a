/*
 * Maps the start of an upper-cased file name to a device kind and unit through a small fixed
 * table.
 */
#include "services/files/device_names.h"

namespace services {
namespace {

struct DeviceName {
  std::string_view name;
  Device device;
};

constexpr DeviceName kDeviceNames[] = {
    {"KYBD:", {FileKind::keyboard, 0}},    {"SCRN:", {FileKind::screen, 0}},
    {"NULL:", {FileKind::null_device, 0}}, {"LPT1:", {FileKind::printer, 0}},
    {"LPT2:", {FileKind::printer, 1}},     {"LPT3:", {FileKind::printer, 2}},
    {"COM1:", {FileKind::serial_port, 0}}, {"COM2:", {FileKind::serial_port, 1}},
};

}  // namespace

std::optional<Device> device_named(std::string_view upper_cased_name) {
  // A shorter name is compared whole, so "LPT1" without its colon is no device, while "COM1:9600"
  // gives serial port 0.
  const std::string_view first_five = upper_cased_name.substr(0, 5);
  for (const DeviceName& known : kDeviceNames) {
    if (known.name == first_five) {
      return known.device;
    }
  }
  return std::nullopt;
}

}  // namespace services
