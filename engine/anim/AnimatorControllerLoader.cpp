/*
 * Builds an AnimatorController from JSON text, checking the type and range of fields on the way.
 * LoadAnimatorController reads a file and passes its text to ParseAnimatorController, which parses
 * it and hands the root to a Reader. The Reader takes clips first, then states, then parameters,
 * because states refer to clips by name. The first problem ends the work with a null result and an
 * error that names the source and, below the root, the path of the value, while unknown fields
 * only log a warning.
 */
#include "engine/anim/AnimatorControllerLoader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <optional>
#include <sstream>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace vt {
namespace {

using Json = nlohmann::json;

// Authored event times are rounded by hand ("time": 0.8 for the end of eight 0.1 s frames), so
// times this close to the clip's ends count as the end itself.
constexpr double kTimeSlack = 1e-4;

// Together with Index this builds paths such as clips[0].frames[2].dur; an empty path means the
// root and adds no leading dot.
std::string Join(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : fmt::format("{}.{}", path, key);
}
std::string Index(const std::string& path, size_t i) { return fmt::format("{}[{}]", path, i); }

// Keeps references to the source name and the error text, so both must outlive it. On a problem,
// methods store a message through Fail and return false or null, and callers pass that straight
// up, so the first message is the one kept.
class Reader {
 public:
  Reader(const std::string& source, std::string& error) : m_source(source), m_error(error) {}

  // Returns false so that a caller can report and leave in one statement; those that return a
  // pointer add a comma and nullptr.
  bool Fail(const std::string& path, std::string_view problem) {
    m_error = path.empty() ? fmt::format("{}: {}", m_source, problem)
                           : fmt::format("{}: {}: {}", m_source, path, problem);
    return false;
  }
  bool WrongType(const std::string& path, std::string_view wanted, const Json& got) {
    return Fail(path, fmt::format("must be {} (got {})", wanted, got.type_name()));
  }

  // Needs an object, because the iterator's key() throws for other JSON types; callers therefore
  // run Object first.
  void WarnUnknown(const Json& obj, const std::string& path, std::initializer_list<std::string_view> known) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool ok = false;
      for (std::string_view k : known) ok = ok || it.key() == k;
      if (!ok) Log::Warningf("{}: {}: unknown field ignored", m_source, Join(path, it.key()));
    }
  }

  // Null when absent; a missing required field is an error.
  const Json* Field(const Json& obj, std::string_view key, const std::string& path, bool required, bool& ok) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      // ok is written only on failure, so callers start it at true and can then tell an absent
      // optional field (null, ok still true) from an error.
      if (required) ok = Fail(Join(path, key), "missing");
      return nullptr;
    }
    return &*it;
  }

  bool String(const Json& obj, std::string_view key, const std::string& path, bool required, std::string& out) {
    bool ok = true;
    const Json* v = Field(obj, key, path, required, ok);
    // An absent optional field succeeds and leaves out untouched, so the caller's initial value
    // acts as the default.
    if (!v) return ok;
    if (!v->is_string()) return WrongType(Join(path, key), "a string", *v);
    out = v->get<std::string>();
    return true;
  }
  bool Name(const Json& obj, std::string_view key, const std::string& path, std::string& out) {
    if (!String(obj, key, path, true, out)) return false;
    if (out.empty()) return Fail(Join(path, key), "must not be empty");
    return true;
  }
  bool Number(const Json& obj, std::string_view key, const std::string& path, bool required,
              std::optional<double>& out) {
    bool ok = true;
    const Json* v = Field(obj, key, path, required, ok);
    if (!v) return ok;
    if (!v->is_number()) return WrongType(Join(path, key), "a number", *v);
    const double d = v->get<double>();
    // Most callers narrow the result to float, and converting a double beyond float's range is
    // undefined, so such values stop here.
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
      return Fail(Join(path, key), "is out of range");
    out = d;
    return true;
  }
  bool Bool(const Json& obj, std::string_view key, const std::string& path, bool& out) {
    bool ok = true;
    const Json* v = Field(obj, key, path, false, ok);
    if (!v) return ok;
    if (!v->is_boolean()) return WrongType(Join(path, key), "true or false", *v);
    out = v->get<bool>();
    return true;
  }
  const Json* Array(const Json& obj, std::string_view key, const std::string& path, bool required, bool& ok) {
    const Json* v = Field(obj, key, path, required, ok);
    if (v && !v->is_array()) {
      // A wrong type also gives null, so callers must test ok, not the pointer, to notice the
      // failure.
      ok = WrongType(Join(path, key), "an array", *v);
      return nullptr;
    }
    return v;
  }
  bool Object(const Json& v, const std::string& path) {
    return v.is_object() || WrongType(path, "an object", v);
  }

  bool Frame(const Json& f, const std::string& path, AnimationFrame& out) {
    if (!Object(f, path)) return false;
    WarnUnknown(f, path, {"sprite", "dur"});
    std::optional<double> dur;
    if (!Name(f, "sprite", path, out.sprite) || !Number(f, "dur", path, true, dur)) return false;
    // Number was asked for a required field, so after its success dur holds a value and can be
    // dereferenced.
    if (!(*dur > 0)) return Fail(Join(path, "dur"), fmt::format("must be above 0 (got {})", *dur));
    out.duration = static_cast<float>(*dur);
    return true;
  }

  bool Event(const Json& e, const std::string& path, float length, AnimationEvent& out) {
    if (!Object(e, path)) return false;
    WarnUnknown(e, path, {"time", "function", "arg"});
    std::optional<double> time;
    if (!Number(e, "time", path, true, time) || !Name(e, "function", path, out.functionName) ||
        !String(e, "arg", path, false, out.stringParameter))
      return false;
    if (*time < -kTimeSlack || *time > length + kTimeSlack)
      return Fail(Join(path, "time"), fmt::format("{} is outside the clip (0..{})", *time, length));
    // Brings a time within the slack back inside 0..length, as AddEvent requires: with length 0.8,
    // a time of 0.80005 becomes 0.8, while 0.8002 has already failed above.
    out.time = std::clamp(static_cast<float>(*time), 0.0f, length);
    return true;
  }

  std::shared_ptr<AnimationClip> Clip(const Json& c, const std::string& path) {
    if (!Object(c, path)) return nullptr;
    WarnUnknown(c, path, {"name", "length", "loop", "frames", "events"});
    std::string name;
    bool loop = false;
    std::optional<double> length;
    if (!Name(c, "name", path, name) || !Bool(c, "loop", path, loop) || !Number(c, "length", path, false, length))
      return nullptr;
    if (length && !(*length > 0))
      return Fail(Join(path, "length"), fmt::format("must be above 0 (got {})", *length)), nullptr;

    bool ok = true;
    const Json* frames = Array(c, "frames", path, true, ok);
    if (!ok) return nullptr;
    // The field is required, so once ok has been tested the pointer is not null.
    if (frames->empty()) return Fail(Join(path, "frames"), "must not be empty"), nullptr;
    std::vector<AnimationFrame> list(frames->size());
    for (size_t i = 0; i < frames->size(); ++i)
      if (!Frame((*frames)[i], Index(Join(path, "frames"), i), list[i])) return nullptr;

    std::optional<float> len;
    if (length) len = static_cast<float>(*length);
    // Built before the events are read: without a length field, the constructor's sum of the
    // durations is the length their times are checked against.
    auto clip = std::make_shared<AnimationClip>(std::move(name), std::move(list), loop, len);

    const Json* events = Array(c, "events", path, false, ok);
    if (!ok) return nullptr;
    if (events)
      for (size_t i = 0; i < events->size(); ++i) {
        AnimationEvent e;
        if (!Event((*events)[i], Index(Join(path, "events"), i), clip->length(), e)) return nullptr;
        // The file may list events in any order, as AddEvent sorts them in; those at the same time
        // keep their file order. Event has already checked the name and the time, the two grounds
        // for a refusal.
        clip->AddEvent(std::move(e));
      }
    return clip;
  }

  bool Parameter(const Json& p, const std::string& path, AnimatorParameter& out) {
    if (!Object(p, path)) return false;
    WarnUnknown(p, path, {"name", "type", "default"});
    std::string type;
    if (!Name(p, "name", path, out.name) || !String(p, "type", path, true, type)) return false;
    // Used only to quote the value as written in the whole-number error; the value itself is read
    // through Number or Bool.
    const Json* def = p.contains("default") ? &p["default"] : nullptr;
    const std::string defPath = Join(path, "default");
    if (type == "float") {
      out.type = AnimatorParameterType::Float;
      std::optional<double> d;
      if (!Number(p, "default", path, false, d)) return false;
      out.defaultFloat = d ? static_cast<float>(*d) : 0.0f;
    } else if (type == "int") {
      out.type = AnimatorParameterType::Int;
      std::optional<double> d;
      if (!Number(p, "default", path, false, d)) return false;
      // 3.0 passes as 3 and 2.5 is refused. The limit on the magnitude keeps the cast below from
      // overflowing, which would be undefined.
      if (d && (*d != std::floor(*d) || std::abs(*d) > std::numeric_limits<int>::max()))
        return Fail(defPath, fmt::format("must be a whole number (got {})", def->dump()));
      out.defaultInt = d ? static_cast<int>(*d) : 0;
    } else if (type == "bool" || type == "trigger") {
      out.type = type == "bool" ? AnimatorParameterType::Bool : AnimatorParameterType::Trigger;
      if (!Bool(p, "default", path, out.defaultBool)) return false;
    } else {
      return Fail(Join(path, "type"), fmt::format("'{}' is not float, int, bool or trigger", type));
    }
    return true;
  }

  std::shared_ptr<AnimatorController> Controller(const Json& root) {
    if (!Object(root, "")) return nullptr;
    WarnUnknown(root, "", {"clips", "states", "parameters"});
    // The source name, a path when loaded from a file, becomes the controller's name.
    auto controller = std::make_shared<AnimatorController>(m_source);

    bool ok = true;
    const Json* clips = Array(root, "clips", "", true, ok);
    if (!ok) return nullptr;
    for (size_t i = 0; i < clips->size(); ++i) {
      const std::string path = Index("clips", i);
      auto clip = Clip((*clips)[i], path);
      if (!clip) return nullptr;
      // AddClip would accept a second clip of this name, but FindClip returns the first match, so
      // no state could refer to the second.
      if (controller->FindClip(clip->name()))
        return Fail(Join(path, "name"), fmt::format("duplicate clip '{}'", clip->name())), nullptr;
      controller->AddClip(std::move(clip));
    }

    if (const Json* states = Field(root, "states", "", false, ok)) {
      if (!Object(*states, "states")) return nullptr;
      // The library's default object type is sorted by key, so states are added in key order, not
      // file order.
      for (auto it = states->begin(); it != states->end(); ++it) {
        const std::string path = Join("states", it.key());
        if (it.key().empty()) return Fail("states", "a state name is empty"), nullptr;
        if (!it.value().is_string()) return WrongType(path, "a clip name", it.value()), nullptr;
        const std::string clipName = it.value().get<std::string>();
        auto clip = controller->FindClip(clipName);
        if (!clip) return Fail(path, fmt::format("unknown clip '{}'", clipName)), nullptr;
        controller->SetState(it.key(), std::move(clip));
      }
    } else {
      // Without a states field each clip becomes a state under its own name. SetState calls
      // AddClip, which finds the clip already present and adds nothing, so the vector being walked
      // here does not change.
      for (const auto& clip : controller->Clips()) controller->SetState(clip->name(), clip);
    }

    const Json* params = Array(root, "parameters", "", false, ok);
    if (!ok) return nullptr;
    if (params)
      for (size_t i = 0; i < params->size(); ++i) {
        const std::string path = Index("parameters", i);
        AnimatorParameter p;
        if (!Parameter((*params)[i], path, p)) return nullptr;
        // Passes a copy, so p.name is still intact for the error message.
        if (!controller->AddParameter(p))
          return Fail(Join(path, "name"), fmt::format("duplicate parameter '{}'", p.name)), nullptr;
      }
    return controller;
  }

 private:
  const std::string& m_source;
  std::string& m_error;
};

}  // namespace

std::shared_ptr<AnimatorController> ParseAnimatorController(std::string_view json, const std::string& source,
                                                            std::string& error) {
  // Drops any message from an earlier call, so error is empty after a success.
  error.clear();
  Json root;
  try {
    root = Json::parse(json.begin(), json.end());
  } catch (const Json::exception& e) {
    // A parse error, or a number past a double's range (out_of_range), which once escaped.
    // what() starts with the library's "[json.exception...] " tag; the rest reads well.
    std::string_view what = e.what();
    if (auto at = what.find("] "); at != std::string_view::npos) what.remove_prefix(at + 2);
    error = fmt::format("{}: invalid JSON: {}", source, what);
    return nullptr;
  }
  Reader reader(source, error);
  return reader.Controller(root);
}

std::shared_ptr<AnimatorController> LoadAnimatorController(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = fmt::format("{}: cannot open", path);
    return nullptr;
  }
  std::ostringstream text;
  // An empty file sets the stream's fail bit here, but text stays empty and the parser then
  // reports invalid JSON.
  text << in.rdbuf();
  // The temporary string lives until the call returns, long enough for the view the parser reads.
  // The path doubles as the source name that starts each message.
  return ParseAnimatorController(text.str(), path, error);
}

}  // namespace vt
