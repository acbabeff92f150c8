/*
 * Turns the JSON text of a kind's asset file into a CharacterData or a KindBody, checking each
 * value as it is read. A Reader pairs one JSON value with its path from the root, and its getters
 * throw on the first problem they meet. ParseFile catches that and turns it into an error string
 * and a false result. Both parsers fill a local record and copy it out as their last step, so a
 * failed parse leaves the caller's record untouched. The two Load functions fetch the text by kind
 * and hand it to the matching parser.
 */
#include "game/Character/CharacterDataLoader.h"

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "game/Character/KindBody.h"

using nlohmann::json;

namespace {

// Thrown from any depth of a read and caught in ParseFile, which puts the file name in front of
// the message. It does not derive from std::exception, so a handler for that type would miss it.
struct ParseError {
  std::string message;
};

// A cursor on one value of the parsed document. It holds the value by reference and the path by
// copy, so a Reader may be passed around freely but must not outlive the document, which ParseFile
// keeps alive for the whole read.
class Reader {
 public:
  Reader(const json& j, std::string path) : m_j(j), m_path(std::move(path)) {}

  // Being noreturn, it lets a function that returns a value end in a call to Fail, as EffectType
  // does.
  [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
    throw ParseError{Join(field) + ": " + problem};
  }
  // Path "attackDataList[2]" and field "attackRect" give "attackDataList[2].attackRect"; at the
  // root the path is empty, so no leading dot appears.
  std::string Join(const std::string& field) const { return m_path.empty() ? field : m_path + "." + field; }

  const json& Need(const char* field) const {
    // find returns end() on a value that is not an object, so without this test a list or a number
    // in the wrong place would be reported as a missing field.
    if (!m_j.is_object()) Fail(field, "the enclosing value must be an object");
    auto it = m_j.find(field);
    if (it == m_j.end()) Fail(field, "missing");
    return *it;
  }
  // Asks about an optional field without failing. A field written as null still counts as present,
  // and the typed getter that follows then rejects it.
  bool Has(const char* field) const { return m_j.is_object() && m_j.contains(field); }

  float Float(const char* f) const {
    const json& v = Need(f);
    if (!v.is_number()) Fail(f, "must be a number (got " + std::string(v.type_name()) + ")");
    return v.get<float>();
  }
  float NonNegative(const char* f) const {
    float v = Float(f);
    if (v < 0) Fail(f, "must not be negative");
    return v;
  }
  float Fraction(const char* f) const {
    float v = Float(f);
    if (v < 0 || v > 1) Fail(f, "must be between 0 and 1");
    return v;
  }
  int Int(const char* f) const {
    const json& v = Need(f);
    // Goes by how the number is written: 3 passes, while 3.0 is stored as a floating-point value
    // and is refused.
    if (!v.is_number_integer()) Fail(f, "must be a whole number (got " + std::string(v.type_name()) + ")");
    return v.get<int>();
  }
  int EaseCode(const char* f) const {
    int v = Int(f);
    if (v < 0 || v > 35) Fail(f, "must be an easing code 0..35");
    return v;
  }
  bool Bool(const char* f) const {
    const json& v = Need(f);
    if (!v.is_boolean()) Fail(f, "must be true or false (got " + std::string(v.type_name()) + ")");
    return v.get<bool>();
  }
  vt::Vec2 Vec2(const char* f) const {
    const json& v = Need(f);
    // The type and size tests must come first: short-circuiting keeps v[0] and v[1] from being
    // touched on a value that lacks them.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) Fail(f, "must be [x, y]");
    return {v[0].get<float>(), v[1].get<float>()};
  }
  vt::Rect Rect(const char* f) const {
    const json& v = Need(f);
    if (!v.is_array() || v.size() != 4) Fail(f, "must be [x, y, width, height]");
    for (const auto& e : v)
      if (!e.is_number()) Fail(f, "must be [x, y, width, height]");
    vt::Rect r{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
    if (r.width < 0 || r.height < 0) Fail(f, "width and height must not be negative");
    return r;
  }
  template <class T, class F>
  std::vector<T> List(const char* f, F parseOne) const {
    const json& v = Need(f);
    if (!v.is_array()) Fail(f, "must be a list");
    std::vector<T> out;
    // Indexes in error paths count from 0, so a fault in the third attack is reported under
    // "attackDataList[2]". An empty list is accepted here; CheckCount decides later whether it is
    // long enough.
    for (size_t i = 0; i < v.size(); ++i) out.push_back(parseOne(Reader(v[i], Join(f) + "[" + std::to_string(i) + "]")));
    return out;
  }
  // Need returns a reference into the document itself, so the new Reader stays valid after this
  // one is gone.
  Reader Sub(const char* f) const { return Reader(Need(f), Join(f)); }
  // A feedback list: an object whose keys are moments. Every moment in `needed` must be there.
  template <class T, class F>
  FeedbackList<T> Moments(const char* f, FeedbackSlots needed, F parseOne) const {
    const json& v = Need(f);
    if (!v.is_object()) Fail(f, "must be an object of records keyed by moment (" + FeedbackSlotNames() + ")");
    // A Reader on the list itself, so that failures below name the moment inside it, as in
    // "shakeData.<moment>", and not the list alone.
    const Reader list(v, Join(f));
    FeedbackList<T> out;
    for (const auto& [key, value] : v.items()) {
      const std::optional<E_FeedbackSlot> slot = FeedbackSlotNamed(key);
      // An unknown key is an error and not skipped, so a misspelt moment is reported even when the
      // kind does not need that moment.
      if (!slot) list.Fail(key, "not a moment (one of " + FeedbackSlotNames() + ")");
      out.Set(*slot, parseOne(Reader(value, list.Join(key))));
    }
    // Checks the needed moments once all keys are read. A record that is present but switched off
    // satisfies the need, because Find looks at presence and not at the switch.
    for (int i = 0; i < static_cast<int>(E_FeedbackSlot::Count); ++i) {
      const auto slot = static_cast<E_FeedbackSlot>(i);
      if (needed.Has(slot) && !out.Find(slot)) list.Fail(ToString(slot), "missing");
    }
    return out;
  }

 private:
  const json& m_j;
  std::string m_path;
};

CameraShakeData Shake(const Reader& r) {
  CameraShakeData d;
  d.enabe = r.Bool("enabe");
  // For a disabled shake, sourceImpactDuration decides which form was written. Without it the
  // other fields are not looked at and the defaults stand; with it the record is read in full, and
  // every remaining field must be present and valid even though the shake is off.
  if (!d.enabe && !r.Has("sourceImpactDuration")) return d;
  d.sourceImpactDuration = r.NonNegative("sourceImpactDuration");
  d.sourceImpactForce = r.Float("sourceImpactForce");
  d.sourceDefalutVelocity = r.Vec2("sourceDefalutVelocity");
  d.sourceImpluseAnimCurve = r.List<CurveKey>("sourceImpluseAnimCurve", [](const Reader& k) {
    return CurveKey{k.Float("time"), k.Float("value")};
  });
  d.impulseShape = r.Int("impulseShape");
  d.listenerAmplitude = r.Float("listenerAmplitude");
  d.listenerFrequently = r.Float("listenerFrequently");
  d.listenerDuration = r.NonNegative("listenerDuration");
  return d;
}

BulletTimeArgs Bullet(const Reader& r) {
  BulletTimeArgs d;
  d.enabel = r.Bool("enabel");
  // Same rule as in Shake, with "order" as the field that marks a fully written record.
  if (!d.enabel && !r.Has("order")) return d;
  d.order = r.Int("order");
  d.bulletTimeStartDuration = r.NonNegative("bulletTimeStartDuration");
  d.bulletTimeStartEase = r.EaseCode("bulletTimeStartEase");
  d.bulletTimeZeroKeepDuration = r.NonNegative("bulletTimeZeroKeepDuration");
  d.bulletTimeEndDuration = r.NonNegative("bulletTimeEndDuration");
  d.bulletTimeEndEase = r.EaseCode("bulletTimeEndEase");
  return d;
}

ChromaticAberrationEffectArgs Aberration(const Reader& r) {
  ChromaticAberrationEffectArgs d;
  d.enabel = r.Bool("enabel");
  if (!d.enabel && !r.Has("order")) return d;
  d.order = r.Int("order");
  d.startValue = r.Fraction("startValue");
  d.duration = r.NonNegative("duration");
  d.ease = r.EaseCode("ease");
  return d;
}

E_EffectType EffectType(const Reader& r, const char* f) {
  // The position in this array is cast straight to E_EffectType, so the order must match the
  // enumerators, and a new name also needs the loop bound and the message below changed.
  static const char* names[] = {"AttackEffect", "ParryEffect", "ShieldEffect", "HurtEffect", "DeadEffect"};
  const json& v = r.Need(f);
  if (v.is_string()) {
    for (int i = 0; i < 5; ++i)
      if (v.get<std::string>() == names[i]) return static_cast<E_EffectType>(i);
  }
  r.Fail(f, "must be one of AttackEffect, ParryEffect, ShieldEffect, HurtEffect, DeadEffect");
}

// Guards the lists that are addressed by position. Entries beyond the needed count are allowed;
// with need 2, a list of 3 passes and a list of 1 throws.
void CheckCount(size_t have, size_t need, const char* list) {
  if (have < need)
    throw ParseError{std::string(list) + ": needs at least " + std::to_string(need) + " entries (has " +
                     std::to_string(have) + ")"};
}

// Parses `text` and hands its root to `read`; every problem becomes `error`, prefixed with the file.
template <class Read>
bool ParseFile(const std::string& text, const std::string& fileName, std::string& error, Read read) {
  json j;
  try {
    // Parsed in its own try block, so that only failures of the text itself are reported as
    // invalid JSON; problems with fields come from the second block.
    j = json::parse(text);
  } catch (const json::exception& e) {  // a syntax error, or a number past a double
    // "[json.exception.parse_error.101] parse error at line 3, column 1: ..." without its tag
    const std::string what = e.what();
    // Skips past the "] " that closes the library's tag; if that is not found, the whole message
    // is kept.
    const size_t tag = what.find("] ");
    error = fileName + ": not valid JSON (" + (tag == std::string::npos ? what : what.substr(tag + 2)) + ")";
    return false;
  }
  try {
    read(Reader(j, ""));
    return true;
  } catch (const ParseError& e) {
    error = fileName + ": " + e.message;
  } catch (const json::exception& e) {
    error = fileName + ": " + e.what();
  }
  return false;
}

}  // namespace

// Every field read here is required, and the first problem ends the parse, so error describes one
// fault at a time. On success error is not written, which means callers should go by the returned
// bool.
bool ParseCharacterData(const std::string& text, const std::string& fileName, const CharacterDataNeeds& needs,
                        CharacterData& out, std::string& error) {
  return ParseFile(text, fileName, error, [&](const Reader& root) {
    CharacterData d;
    Reader b = root.Sub("basicData");
    d.basicData.dontDead = b.Bool("dontDead");
    d.basicData.maxHp = b.NonNegative("maxHp");
    d.basicData.maxPoise = b.NonNegative("maxPoise");
    d.basicData.maxPower = b.NonNegative("maxPower");
    d.basicData.poiseRecoverSpeed = b.NonNegative("poiseRecoverSpeed");
    d.basicData.attack = b.NonNegative("attack");
    d.basicData.def = b.NonNegative("def");
    d.basicData.weight = b.NonNegative("weight");
    d.basicData.cantBeParryed = b.Bool("cantBeParryed");
    d.basicData.cantBeAddYKnockBackVelocity = b.Bool("cantBeAddYKnockBackVelocity");

    d.attackDataList = root.List<AttackData>("attackDataList", [](const Reader& a) {
      AttackData x;
      x.isDebugDrawGUI = a.Bool("isDebugDrawGUI");
      x.isCantBeParry = a.Bool("isCantBeParry");
      x.attackRect = a.Rect("attackRect");
      x.moveDir = a.Vec2("moveDir");
      x.moveVelocity = a.Float("moveVelocity");
      x.shakeData = Shake(a.Sub("shakeData"));
      x.bulletTimeArgs = Bullet(a.Sub("bulletTimeArgs"));
      x.chromaticAberrationEffectArgs = Aberration(a.Sub("chromaticAberrationEffectArgs"));
      x.attackRatio = a.Float("attackRatio");
      x.attackPoise = a.NonNegative("attackPoise");
      x.knockBackAngle = a.Vec2("knockBackAngle");
      x.knockBackStrength = a.NonNegative("knockBackStrength");
      x.knockBackDuration = a.NonNegative("knockBackDuration");
      return x;
    });
    d.shieldData = root.List<ShieldData>("shieldData", [](const Reader& s) {
      ShieldData x;
      x.minAngle = s.Float("minAngle");
      x.maxAngle = s.Float("maxAngle");
      x.damageAbsorption = s.Fraction("damageAbsorption");
      x.knockBackAbsorption = s.Fraction("knockBackAbsorption");
      x.poiseDamageAbsorption = s.Fraction("poiseDamageAbsorption");
      x.parrySucDamageAbsorption = s.Fraction("parrySucDamageAbsorption");
      x.parrySucKnockBackAbsorption = s.Fraction("parrySucKnockBackAbsorption");
      x.parrySucPoiseDamageAbsorption = s.Fraction("parrySucPoiseDamageAbsorption");
      x.shieldKnockBackAngle = s.Vec2("shieldKnockBackAngle");
      x.shieldKnockBackStrength = s.NonNegative("shieldKnockBackStrength");
      x.shieldKnockBackDuration = s.NonNegative("shieldKnockBackDuration");
      x.shieldCameraShakeData = Shake(s.Sub("shieldCameraShakeData"));
      x.shieldBulletTimeData = Bullet(s.Sub("shieldBulletTimeData"));
      x.shieldChromaticAberrationEffectData = Aberration(s.Sub("shieldChromaticAberrationEffectData"));
      x.parryKnockBackAngle = s.Vec2("parryKnockBackAngle");
      x.parryKnockBackStrength = s.NonNegative("parryKnockBackStrength");
      x.parryKnockBackDuration = s.NonNegative("parryKnockBackDuration");
      x.parryCameraShakeData = Shake(s.Sub("parryCameraShakeData"));
      x.parryBulletTimeData = Bullet(s.Sub("parryBulletTimeData"));
      x.parryChromaticAberrationEffectData = Aberration(s.Sub("parryChromaticAberrationEffectData"));
      x.parryAttackRatio = s.Float("parryAttackRatio");
      x.parryPoise = s.NonNegative("parryPoise");
      return x;
    });
    d.shakeData = root.Moments<CameraShakeData>("shakeData", needs.shakes, Shake);
    d.bulletTimeData = root.Moments<BulletTimeArgs>("bulletTimeData", needs.bulletTimes, Bullet);
    d.chromaticAberrationEffectData =
        root.Moments<ChromaticAberrationEffectArgs>("chromaticAberrationEffectData", needs.aberrations, Aberration);
    d.shadowArgsList = root.List<ShadowArgs>("shadowArgsList", [](const Reader& s) {
      ShadowArgs x;
      x.shadowEffect_DashShadowCreateDis = s.NonNegative("shadowEffect_DashShadowCreateDis");
      x.shadowEffect_DashShadowStartAlpha = s.Fraction("shadowEffect_DashShadowStartAlpha");
      x.shadowEffect_DashShadowEndAlpha = s.Fraction("shadowEffect_DashShadowEndAlpha");
      x.shadowEffect_Down = s.Bool("shadowEffect_Down");
      x.shadowEffect_DashShadowColorDuration = s.NonNegative("shadowEffect_DashShadowColorDuration");
      x.shadowEffect_DashShadowAlphaEase = s.EaseCode("shadowEffect_DashShadowAlphaEase");
      return x;
    });
    d.effectArgsList = root.List<EffectArgs>("effectArgsList", [](const Reader& e) {
      EffectArgs x;
      x.scale = e.NonNegative("scale");
      x.effectType = EffectType(e, "effectType");
      x.offst = e.Vec2("offst");
      return x;
    });
    // Counts are compared only after all lists have been read, so a malformed entry is reported
    // ahead of a list that is too short.
    CheckCount(d.attackDataList.size(), needs.attacks, "attackDataList");
    CheckCount(d.shieldData.size(), needs.shields, "shieldData");
    CheckCount(d.shadowArgsList.size(), needs.shadows, "shadowArgsList");
    CheckCount(d.effectArgsList.size(), needs.effects, "effectArgsList");
    // "characters/knight.json" gives "knight": the text after the last slash, up to the first dot.
    auto slash = fileName.find_last_of('/');
    std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    d.name = base.substr(0, base.find('.'));
    out = std::move(d);
  });
}

namespace {
// The text of "characters/<kind>.json" handed to `parse`; a missing file is an error naming it.
template <class Parse>
bool LoadCharacterFile(const std::string& kind, std::string& error, Parse parse) {
  // This relative path is used to find the asset, to prefix errors and, in ParseCharacterData, to
  // derive the record's name.
  const std::string rel = "characters/" + kind + ".json";
  auto text = vt::Assets::ReadText(rel);
  if (!text) {
    error = rel + ": file not found in the asset folders";
    return false;
  }
  return parse(*text, rel);
}
}  // namespace

bool LoadCharacterData(const std::string& kind, const CharacterDataNeeds& needs, CharacterData& out, std::string& error) {
  return LoadCharacterFile(kind, error, [&](const std::string& text, const std::string& rel) {
    return ParseCharacterData(text, rel, needs, out, error);
  });
}

// ---- the body of a kind ----------------------------------------------------------------------------

bool ParseKindBody(const std::string& text, const std::string& fileName, KindBody& out, std::string& error) {
  // Reads only the "body" object of the root. ParseCharacterData never looks at that object, so
  // one file can serve both parsers.
  return ParseFile(text, fileName, error, [&](const Reader& root) {
    Reader b = root.Sub("body");
    // Accepts zero, which is why size and hurtSize are tested again below for being above 0, while
    // a contactSize of zero passes.
    auto size = [&b](const char* f) {
      const vt::Vec2 v = b.Vec2(f);
      if (v.x < 0 || v.y < 0) b.Fail(f, "width and height must not be negative");
      return v;
    };
    KindBody d;
    d.size = size("size");
    if (d.size.x <= 0 || d.size.y <= 0) b.Fail("size", "a body needs a width and a height above 0");
    d.centerY = b.Float("centerY");
    d.hurtSize = size("hurtSize");
    if (d.hurtSize.x <= 0 || d.hurtSize.y <= 0) b.Fail("hurtSize", "a hurt box needs a width and a height above 0");
    d.hurtCenterY = b.Float("hurtCenterY");
    d.feetY = b.Float("feetY");
    // Without an explicit value the probe reaches 0.05 past half the body's width: a width of 0.8
    // gives 0.45.
    d.wallProbeX = b.Has("wallProbeX") ? b.NonNegative("wallProbeX") : d.size.x / 2 + 0.05f;
    // contactCenter is required as soon as either contact shape is given, and is not read when
    // there is none.
    if (b.Has("contactSize")) {
      d.contactSize = size("contactSize");
      d.contactCenter = b.Vec2("contactCenter");
    }
    if (b.Has("contactRadius")) {
      if (b.Has("contactSize")) b.Fail("contactRadius", "a contact is a box (contactSize) or a circle, not both");
      d.contactRadius = b.NonNegative("contactRadius");
      if (d.contactRadius <= 0) b.Fail("contactRadius", "a contact circle needs a radius above 0");
      d.contactCenter = b.Vec2("contactCenter");
    }
    // From here on, an absent field leaves the value that KindBody starts with.
    if (b.Has("stunMarkY")) d.stunMarkY = b.Float("stunMarkY");
    if (b.Has("spawnHeight")) d.spawnHeight = b.Float("spawnHeight");
    if (b.Has("gravityScale")) d.gravityScale = b.NonNegative("gravityScale");
    if (b.Has("sortingOrder")) d.sortingOrder = b.Int("sortingOrder");
    out = d;
  });
}

bool LoadKindBody(const std::string& kind, KindBody& out, std::string& error) {
  return LoadCharacterFile(kind, error, [&](const std::string& text, const std::string& rel) {
    return ParseKindBody(text, rel, out, error);
  });
}
