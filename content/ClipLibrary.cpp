/*
 * Turns two JSON texts, an atlas with its animations and a character's table of states and events,
 * into a ready animator controller. Controller looks in a process-wide cache by kind and, on a
 * miss, reads both files and hands their texts to Build, which touches neither disk nor cache. A
 * failure comes back as a null pointer plus a message in error; success leaves error as it was, so
 * callers must test the pointer. Clear empties the cache, and the next request reads the files
 * again.
 */
#include "content/ClipLibrary.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"

using nlohmann::json;

namespace {
std::map<std::string, std::shared_ptr<vt::AnimatorController>>& Cache() {
  static std::map<std::string, std::shared_ptr<vt::AnimatorController>> c;
  return c;
}

// Thrown and caught inside Build only, so a check deep in the loops can stop the whole build with
// one finished message.
struct Fail {
  std::string message;
};
}  // namespace

std::shared_ptr<vt::AnimatorController> ClipLibrary::Build(const std::string& atlasText, const std::string& atlasFile,
                                                           const std::string& animText, const std::string& animFile,
                                                           std::string& error) {
  // With exceptions switched off, bad text gives a discarded value, which lets the message name
  // the one file at fault.
  json atlas = json::parse(atlasText, nullptr, false);
  json anim = json::parse(animText, nullptr, false);
  if (atlas.is_discarded()) {
    error = atlasFile + ": not valid JSON";
    return nullptr;
  }
  if (anim.is_discarded()) {
    error = animFile + ": not valid JSON";
    return nullptr;
  }
  try {
    if (!anim.contains("atlas") || !anim["atlas"].is_string()) throw Fail{animFile + ": atlas: missing or not text"};
    const std::string prefix = anim["atlas"].get<std::string>() + "/";
    if (!atlas.contains("animations") || !atlas["animations"].is_object())
      throw Fail{atlasFile + ": animations: missing or not an object"};
    if (!anim.contains("states") || !anim["states"].is_object()) throw Fail{animFile + ": states: missing or not an object"};
    // Both branches end up as a temporary json that the const reference keeps alive, so a table
    // without events simply iterates as an empty object.
    const json& events = anim.contains("events") ? anim["events"] : json::object();
    if (!events.is_object()) throw Fail{animFile + ": events: not an object"};

    auto controller = std::make_shared<vt::AnimatorController>(anim["atlas"].get<std::string>());
    std::map<std::string, std::shared_ptr<vt::AnimationClip>> clips;
    for (auto& [state, clipNameJson] : anim["states"].items()) {
      if (!clipNameJson.is_string()) throw Fail{animFile + ": states." + state + ": must be a clip name"};
      const std::string clipName = clipNameJson.get<std::string>();
      // A first lookup inserts a null slot. Two states naming the same clip share one object, so
      // its events are added once, not once per state.
      auto& clip = clips[clipName];
      if (!clip) {
        auto it = atlas["animations"].find(prefix + clipName);
        if (it == atlas["animations"].end())
          throw Fail{animFile + ": states." + state + ": no animation \"" + prefix + clipName + "\" in " + atlasFile};
        const json& a = *it;
        std::vector<vt::AnimationFrame> frames;
        for (const json& f : a.at("frames")) frames.push_back({f.at("frame").get<std::string>(), f.at("dur").get<float>()});
        clip = std::make_shared<vt::AnimationClip>(clipName, std::move(frames), a.value("loop", false));
        const json marks = a.value("marks", json::object());
        if (auto ev = events.find(clipName); ev != events.end()) {
          if (!ev->is_array()) throw Fail{animFile + ": events." + clipName + ": must be a list"};
          for (size_t i = 0; i < ev->size(); ++i) {
            const json& e = (*ev)[i];
            const std::string where = animFile + ": events." + clipName + "[" + std::to_string(i) + "]";
            float t = 0;
            // A missing "at" becomes a null value, which is neither number nor string and so ends
            // in the error below.
            const json& at = e.contains("at") ? e["at"] : json();
            if (at.is_number()) t = at.get<float>();
            else if (at.is_string() && marks.contains(at.get<std::string>())) t = marks[at.get<std::string>()].get<float>();
            else throw Fail{where + ".at: must be seconds or a mark of the clip"};
            if (!e.contains("arg") || !e["arg"].is_string()) throw Fail{where + ".arg: missing or not text"};
            // Marks at a clip's very end may exceed the summed frame times by rounding.
            if (t > clip->length() && t - clip->length() < 1e-3f) t = clip->length();
            // With a clip length of 0.6, a time of 0.6004 has been pulled back to 0.6 by now,
            // while 0.602 goes to AddEvent unchanged.
            vt::AnimationEvent evt{t, e.value("function", std::string("AnimationTrigger")), e["arg"].get<std::string>()};
            if (!clip->AddEvent(evt)) throw Fail{where + ".at: outside the clip"};
          }
        }
        controller->AddClip(clip);
      }
      controller->SetState(state, clip);
    }
    if (anim.contains("parameters"))
      for (const json& p : anim["parameters"]) {
        vt::AnimatorParameter par;
        par.name = p.at("name").get<std::string>();
        const std::string type = p.value("type", std::string("float"));
        // An unknown type name falls through to Float without an error.
        par.type = type == "int" ? vt::AnimatorParameterType::Int
                   : type == "bool" ? vt::AnimatorParameterType::Bool
                   : type == "trigger" ? vt::AnimatorParameterType::Trigger
                                       : vt::AnimatorParameterType::Float;
        controller->AddParameter(par);
      }
    return controller;
  } catch (const Fail& f) {
    error = f.message;
  } catch (const json::exception& e) {
    // A json exception from at() or get() doesn't say which text it came from, so both files are
    // named.
    error = animFile + " / " + atlasFile + ": " + e.what();
  }
  return nullptr;
}

std::shared_ptr<vt::AnimatorController> ClipLibrary::Controller(const std::string& kind, std::string& error) {
  if (auto it = Cache().find(kind); it != Cache().end()) return it->second;
  const std::string animFile = "characters/" + kind + ".anim.json";
  auto animText = vt::Assets::ReadText(animFile);
  if (!animText) {
    error = animFile + ": file not found in the asset folders";
    return nullptr;
  }
  // Parsed here only to learn the atlas name. Text without a usable one falls back to the kind's
  // own name, and Build does the real checking.
  json anim = json::parse(*animText, nullptr, false);
  const std::string atlasName = anim.is_object() && anim.contains("atlas") && anim["atlas"].is_string() ? anim["atlas"].get<std::string>() : kind;
  const std::string atlasFile = "atlas/" + atlasName + ".json";
  auto atlasText = vt::Assets::ReadText(atlasFile);
  if (!atlasText) {
    error = atlasFile + ": file not found (the art is generated at build time)";
    return nullptr;
  }
  auto c = Build(*atlasText, atlasFile, *animText, animFile, error);
  // Failures aren't stored, so a later call tries the files again.
  if (c) Cache()[kind] = c;
  return c;
}

// Drops only the cache's own references; a controller still held elsewhere lives on.
void ClipLibrary::Clear() { Cache().clear(); }
