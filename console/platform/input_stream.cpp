// What InputStream does alike on every system: moving and closing its descriptor.
#include "input_stream.h"

#include <utility>

namespace con {

InputStream::InputStream(InputStream&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(other.error_), regular_(other.regular_) {}

InputStream& InputStream::operator=(InputStream&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close_descriptor(fd_);
    fd_ = std::exchange(other.fd_, -1);
    error_ = other.error_;
    regular_ = other.regular_;
  }
  return *this;
}

InputStream::~InputStream() {
  if (fd_ >= 0) close_descriptor(fd_);
}

}  // namespace con
