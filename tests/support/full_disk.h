#pragma once
// A full disk for the life of a scope: the file-size limit is 0, so every
// write that would grow a file fails (EFBIG); SIGXFSZ is ignored meanwhile,
// so the limit does not end the test.
#include <signal.h>
#include <sys/resource.h>

class FullDisk {
 public:
  FullDisk() {
    getrlimit(RLIMIT_FSIZE, &old_limit_);
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit none = old_limit_;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &old_limit_);
    signal(SIGXFSZ, old_handler_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit old_limit_{};
  sighandler_t old_handler_ = SIG_DFL;
};
