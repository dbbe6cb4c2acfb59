// Errors, warnings and log lines of the Kaldi-compatible subset.
//
// KALDI_ERR << "..." writes "ERROR (function():file:line) message" to standard
// error and throws KaldiFatalError carrying the message; nothing here aborts
// or exits the process, so a desktop program can turn any failure into a
// result code. KALDI_WARN and KALDI_LOG only write their line.
#ifndef KALDI_BASE_KALDI_ERROR_H_
#define KALDI_BASE_KALDI_ERROR_H_

#include <sstream>
#include <stdexcept>
#include <string>

namespace kaldi {

// The one error type of the subset. what() gives the message as the toolkit
// words it, without the location prefix.
class KaldiFatalError : public std::runtime_error {
 public:
  explicit KaldiFatalError(const std::string &message) : std::runtime_error(message) {}
  const char *KaldiMessage() const { return what(); }
};

enum class LogSeverity { kError = -2, kWarning = -1, kInfo = 0 };

// Collects one message and emits it when destroyed at the end of the
// statement. Severity kError throws from the destructor.
class MessageLogger {
 public:
  MessageLogger(LogSeverity severity, const char *func, const char *file, int line);
  ~MessageLogger() noexcept(false);
  template <typename T>
  MessageLogger &operator<<(const T &value) {
    stream_ << value;
    return *this;
  }

 private:
  LogSeverity severity_;
  const char *func_;
  const char *file_;
  int line_;
  std::ostringstream stream_;
};

// Where log lines go; standard error by default. Tests may silence it.
typedef void (*LogHandler)(LogSeverity severity, const std::string &line);
LogHandler SetLogHandler(LogHandler handler);

// Verbosity for KALDI_VLOG; 0 by default.
int32_t GetVerboseLevel();
void SetVerboseLevel(int32_t level);

[[noreturn]] void KaldiAssertFailure(const char *func, const char *file, int line,
                                     const char *condition);

}  // namespace kaldi

#define KALDI_ERR \
  ::kaldi::MessageLogger(::kaldi::LogSeverity::kError, __func__, __FILE__, __LINE__)
#define KALDI_WARN \
  ::kaldi::MessageLogger(::kaldi::LogSeverity::kWarning, __func__, __FILE__, __LINE__)
#define KALDI_LOG \
  ::kaldi::MessageLogger(::kaldi::LogSeverity::kInfo, __func__, __FILE__, __LINE__)
#define KALDI_VLOG(v)                          \
  if ((v) <= ::kaldi::GetVerboseLevel())       \
  ::kaldi::MessageLogger(::kaldi::LogSeverity::kInfo, __func__, __FILE__, __LINE__)

#define KALDI_ASSERT(cond)                                                   \
  do {                                                                       \
    if (!(cond)) ::kaldi::KaldiAssertFailure(__func__, __FILE__, __LINE__, #cond); \
  } while (0)

#endif  // KALDI_BASE_KALDI_ERROR_H_
