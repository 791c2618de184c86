// Exception classes of the program. Each answers its class name, which some messages show
// ("Exception class name = EInOutError"), and carries its message text.
#pragma once

#include <exception>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }
  virtual const char* ClassName() const { return "Exception"; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

#define QUORVANE_EXCEPTION_CLASS(Name, Base)                 \
  class Name : public Base {                                 \
   public:                                                   \
    using Base::Base;                                        \
    const char* ClassName() const override { return #Name; } \
  }

// Input/output errors of text files carry the run-time error code as well.
class EInOutError : public Exception {
 public:
  EInOutError(int errorCode, std::string message)
      : Exception(std::move(message)), ErrorCode(errorCode) {}
  const char* ClassName() const override { return "EInOutError"; }
  int ErrorCode;
};

QUORVANE_EXCEPTION_CLASS(EConvertError, Exception);
QUORVANE_EXCEPTION_CLASS(EStreamError, Exception);
QUORVANE_EXCEPTION_CLASS(EFOpenError, EStreamError);
QUORVANE_EXCEPTION_CLASS(EFCreateError, EStreamError);
QUORVANE_EXCEPTION_CLASS(EReadError, EStreamError);
QUORVANE_EXCEPTION_CLASS(EListError, Exception);
QUORVANE_EXCEPTION_CLASS(EStringListError, Exception);
QUORVANE_EXCEPTION_CLASS(EOutOfMemory, Exception);
QUORVANE_EXCEPTION_CLASS(EInvalidOperation, Exception);

#undef QUORVANE_EXCEPTION_CLASS

// The text of a string list's index error, as the list classes raise it.
[[noreturn]] void RaiseListIndexError(long index);
