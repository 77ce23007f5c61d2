/*
 * The handler only writes a byte to one end of a socket pair; the notifier on the other end calls
 * Received in the event loop, which drains the bytes, puts back the default handlers so a second
 * signal ends the process, and closes the window.
 */
#include "ui/TerminationSignals.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QWidget>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// A signal handler may only write to a descriptor; the event loop reads the
// other end.
int SignalWriteEnd = -1;

extern "C" void OnSignal(int) {
  const char Byte = 1;
  [[maybe_unused]] const ssize_t Written = ::write(SignalWriteEnd, &Byte, 1);
}

void HandleSignals(void (*Handler)(int)) {
  struct sigaction Action = {};
  Action.sa_handler = Handler;
  sigemptyset(&Action.sa_mask);
  // SA_RESTART lets calls the signal interrupts carry on.
  Action.sa_flags = SA_RESTART;
  for (const int Signal : kSignals) ::sigaction(Signal, &Action, nullptr);
}

}  // namespace

TTerminationSignals::TTerminationSignals(QWidget& Window) : Window_(Window) {
  int Ends[2];
  // If the pair cannot be made, no handler is installed and the destructor does nothing.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, Ends) != 0) return;
  ReadEnd_ = FileHandle(Ends[0]);
  WriteEnd_ = FileHandle(Ends[1]);
  SignalWriteEnd = WriteEnd_.Get();
  Notifier_ = new QSocketNotifier(ReadEnd_.Get(), QSocketNotifier::Read, this);
  connect(Notifier_, &QSocketNotifier::activated, this, &TTerminationSignals::Received);
  HandleSignals(OnSignal);
}

TTerminationSignals::~TTerminationSignals() {
  if (!Notifier_) return;
  HandleSignals(SIG_DFL);
  SignalWriteEnd = -1;
  delete Notifier_;
}

void TTerminationSignals::Received() {
  char Bytes[16];
  // The ends are non-blocking, so the loop stops once the socket is empty.
  while (::read(ReadEnd_.Get(), Bytes, sizeof Bytes) > 0) {
  }
  HandleSignals(SIG_DFL);
  Window_.close();
}
