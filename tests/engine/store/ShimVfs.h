/*
 * Copies the current default sqlite3_vfs, replaces its open and last-error entries and registers
 * the copy as the default. Each open places the real file behind a small header and gives SQLite a
 * method table whose entries find that real file again and forward to it. The hooks are static, so
 * the forwarders reach them without an object. The shim must outlive every connection opened
 * through it, because open files point into its method table.
 */
#pragma once
// A stand-in for SQLite's file layer that hands every call of every file to the real one, but
// asks `before` first for the writes, truncations, syncs and shared-memory maps: a non-zero answer
// is returned in place of the call. While it lives it is the default file layer; one at a time.
#include <sqlite3.h>

namespace vt::testing {

class ShimVfs {
 public:
  enum class Op { Write, Truncate, Sync, ShmMap };
  using Before = int (*)(Op);
  // `lastError`: an errno to report in place of the real one, or 0 for the real one.
  ShimVfs(const char* name, Before before, int (*lastError)() = nullptr) {
    s_before = before;
    s_lastError = lastError;
    // Must run before the shim is registered as default, or the lookup would return the shim
    // itself and opens would recurse.
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    // Only the pointer is stored, so the string must live as long as the shim.
    vfs_.zName = name;
    // SQLite allocates this many bytes per open file: room for the header plus whatever the real
    // layer needs.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = &Open;
    vfs_.xGetLastError = [](sqlite3_vfs* v, int n, char* b) {
      const int e = s_lastError ? s_lastError() : 0;
      return e ? e : static_cast<ShimVfs*>(v->pAppData)->real_->xGetLastError(v, n, b);
    };
    sqlite3_vfs_register(&vfs_, 1);
  }
  // Registering the real layer again with 1 makes it the default once more.
  ~ShimVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }
  // SQLite holds the address of vfs_, and pAppData points at this object, so a copy would refer to
  // the wrong one.
  ShimVfs(const ShimVfs&) = delete;
  ShimVfs& operator=(const ShimVfs&) = delete;

 private:
  // `base` must stay first: SQLite only sees a sqlite3_file*, and Real() casts that pointer back
  // to File.
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
  };
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
  // Zero equals SQLITE_OK and lets the call through. If the hook returns SQLITE_FULL for
  // Op::Write, xWrite returns SQLITE_FULL and the real file is not touched.
  static int Ask(Op op) { return s_before ? s_before(op) : 0; }
  static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* out, int flags, int* outFlags) {
    auto* self = static_cast<ShimVfs*>(vfs->pAppData);
    auto* f = reinterpret_cast<File*>(out);
    // The real file's storage begins directly after the header, inside the same allocation.
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    // With null methods SQLite does not call xClose, which is what a failed open needs.
    f->base.pMethods = nullptr;
    const int rc = self->real_->xOpen(self->real_, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK || !f->real->pMethods) return rc;
    // Starting from a copy keeps the real iVersion, which tells SQLite which of the later methods
    // it may call.
    self->methods_ = *f->real->pMethods;
    sqlite3_io_methods& m = self->methods_;
    m.xClose = [](sqlite3_file* x) { return Real(x)->pMethods->xClose(Real(x)); };
    m.xRead = [](sqlite3_file* x, void* b, int n, sqlite3_int64 o) { return Real(x)->pMethods->xRead(Real(x), b, n, o); };
    m.xWrite = [](sqlite3_file* x, const void* b, int n, sqlite3_int64 o) {
      const int refused = Ask(Op::Write);
      return refused ? refused : Real(x)->pMethods->xWrite(Real(x), b, n, o);
    };
    m.xTruncate = [](sqlite3_file* x, sqlite3_int64 sz) {
      const int refused = Ask(Op::Truncate);
      return refused ? refused : Real(x)->pMethods->xTruncate(Real(x), sz);
    };
    m.xSync = [](sqlite3_file* x, int fl) {
      const int refused = Ask(Op::Sync);
      return refused ? refused : Real(x)->pMethods->xSync(Real(x), fl);
    };
    m.xFileSize = [](sqlite3_file* x, sqlite3_int64* sz) { return Real(x)->pMethods->xFileSize(Real(x), sz); };
    m.xLock = [](sqlite3_file* x, int l) { return Real(x)->pMethods->xLock(Real(x), l); };
    m.xUnlock = [](sqlite3_file* x, int l) { return Real(x)->pMethods->xUnlock(Real(x), l); };
    m.xCheckReservedLock = [](sqlite3_file* x, int* r) { return Real(x)->pMethods->xCheckReservedLock(Real(x), r); };
    m.xFileControl = [](sqlite3_file* x, int op, void* a) { return Real(x)->pMethods->xFileControl(Real(x), op, a); };
    m.xSectorSize = [](sqlite3_file* x) { return Real(x)->pMethods->xSectorSize(Real(x)); };
    m.xDeviceCharacteristics = [](sqlite3_file* x) { return Real(x)->pMethods->xDeviceCharacteristics(Real(x)); };
    m.xShmMap = [](sqlite3_file* x, int i, int sz, int extend, void volatile** p) {
      const int refused = Ask(Op::ShmMap);
      return refused ? refused : Real(x)->pMethods->xShmMap(Real(x), i, sz, extend, p);
    };
    m.xShmLock = [](sqlite3_file* x, int o, int n, int fl) { return Real(x)->pMethods->xShmLock(Real(x), o, n, fl); };
    m.xShmBarrier = [](sqlite3_file* x) { Real(x)->pMethods->xShmBarrier(Real(x)); };
    m.xShmUnmap = [](sqlite3_file* x, int d) { return Real(x)->pMethods->xShmUnmap(Real(x), d); };
    m.xFetch = [](sqlite3_file* x, sqlite3_int64 o, int n, void** p) { return Real(x)->pMethods->xFetch(Real(x), o, n, p); };
    m.xUnfetch = [](sqlite3_file* x, sqlite3_int64 o, void* p) { return Real(x)->pMethods->xUnfetch(Real(x), o, p); };
    f->base.pMethods = &m;
    return SQLITE_OK;
  }

  static inline Before s_before = nullptr;
  static inline int (*s_lastError)() = nullptr;
  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  // One table serves all open files, since each forwarder looks up the real methods through the
  // file it is given.
  sqlite3_io_methods methods_{};
};

}  // namespace vt::testing
