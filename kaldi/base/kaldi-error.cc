/*
 * Turns a finished log statement or failed assertion into one line of text, passes it to the
 * process-wide handler and, for errors, throws KaldiFatalError. The handler runs before the throw,
 * so the line is out even when a caller catches the exception. Handler and verbosity level are
 * atomics, so one thread may change them while others log.
 */
#include "base/kaldi-error.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>

namespace kaldi {

namespace {

void WriteToStderr(LogSeverity, const std::string &line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

std::atomic<LogHandler> g_log_handler{&WriteToStderr};
std::atomic<int32_t> g_verbose_level{0};

// Gives "b.cc" for "a/b.cc". The result points into path, so it stays valid only as long as path
// does.
const char *BaseName(const char *path) {
  const char *slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

}  // namespace

LogHandler SetLogHandler(LogHandler handler) {
  // Null selects the stderr writer, so the stored pointer is never null and loggers call it
  // unchecked.
  return g_log_handler.exchange(handler ? handler : &WriteToStderr);
}

int32_t GetVerboseLevel() { return g_verbose_level.load(); }
void SetVerboseLevel(int32_t level) { g_verbose_level.store(level); }

MessageLogger::MessageLogger(LogSeverity severity, const char *func, const char *file, int line)
    : severity_(severity), func_(func), file_(BaseName(file)), line_(line) {}

MessageLogger::~MessageLogger() noexcept(false) {
  const std::string message = stream_.str();
  const char *prefix = severity_ == LogSeverity::kError     ? "ERROR"
                       : severity_ == LogSeverity::kWarning ? "WARNING"
                                                            : "LOG";
  std::ostringstream line;
  line << prefix << " (" << func_ << "():" << file_ << ':' << line_ << ") " << message;
  g_log_handler.load()(severity_, line.str());
  // Never throw while another exception unwinds the stack.
  if (severity_ == LogSeverity::kError && std::uncaught_exceptions() == 0)
    throw KaldiFatalError(message);
}

void KaldiAssertFailure(const char *func, const char *file, int line, const char *condition) {
  std::string message = std::string("Assertion failed: (") + condition + ")";
  std::ostringstream text;
  text << "ASSERTION_FAILED (" << func << "():" << BaseName(file) << ':' << line << ") "
       << message;
  g_log_handler.load()(LogSeverity::kError, text.str());
  throw KaldiFatalError(message);
}

}  // namespace kaldi
