#pragma once
// An object that returns itself to the pool it came from.
class IRecycle {
 public:
  virtual ~IRecycle() = default;
  virtual void SetRecycle() = 0;
};
