#pragma once

namespace fakes {

/// Lowers this process's soft descriptor limit to the descriptors open now, so that every open
/// that follows, and a directory read, fails for want of a descriptor. False when it could not.
bool leave_no_descriptor_free();

}  // namespace fakes
