/*
 * Builds a skeleton from JSON and works out where its bones stand for a given pose. Loading fills
 * the bones, limbs, parts, chains and locators, and records a rest value and a length for each
 * channel; solve then walks the bones once and returns one world matrix per bone, which locate
 * uses to place named points. Bone references are stored as indices, and a parent has a lower
 * index than its children, so a single forward pass is enough. Loading has to come first, since
 * solve reads the channel tables it fills.
 */
#include "Rig.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vt::art {

namespace {

Vec2 vec(const nlohmann::json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 2) throw std::runtime_error(where + ": expected [x, y]");
    return {j[0].get<double>(), j[1].get<double>()};
}

std::vector<double> nums(const nlohmann::json& j, const std::string& where) {
    if (!j.is_array()) throw std::runtime_error(where + ": expected an array of numbers");
    std::vector<double> v;
    for (auto& e : j) v.push_back(e.get<double>());
    return v;
}

}  // namespace

// Finds the world angles of two linked bones so that the second one ends at the target. The law of
// cosines gives the angle between the upper bone and the line to the target, and the sign of bend
// picks the side on which the joint sticks out. Both results are absolute angles, so the lower one
// is not relative to the upper.
void solveTwoBone(Vec2 base, Vec2 target, double l1, double l2, double bend, double& upperDeg, double& lowerDeg) {
    Vec2 d = target - base;
    double dist = d.len();
    // The lower limit keeps dist above zero even for equal lengths, which the division below
    // needs. The upper limit stops just short of full stretch, so a target out of reach is aimed
    // at but not met.
    const double minD = std::fabs(l1 - l2) + 1e-3, maxD = (l1 + l2) * 0.9995;
    // A target on top of the base has no direction, so straight down is used.
    double phi = dist > 1e-9 ? dirAngle(d) : 0;
    dist = std::clamp(dist, minD, maxD);
    // With l1 = l2 = 10 and dist = 10, c is 0.5 and alpha 60 degrees. A target straight below then
    // gives 60 for the upper bone and -60 for the lower when bend is positive.
    double c = (l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist);
    double alpha = std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / M_PI;
    upperDeg = phi + (bend >= 0 ? alpha : -alpha);
    Vec2 elbow = base + boneDir(upperDeg) * l1;
    // Uses the clamped distance, not the target itself, so the two bones keep their lengths when
    // the target is too near or too far.
    Vec2 reach = base + boneDir(phi) * dist;
    lowerDeg = dirAngle(reach - elbow);
}

// Searches only the bones added so far, and load depends on that: a name that comes later in the
// file fails here, which keeps parents ahead of their children. For duplicate names the first one
// is found.
int Rig::boneIndex(const std::string& name) const {
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name) return static_cast<int>(i);
    throw std::runtime_error("unknown bone '" + name + "'");
}

// Reads the draw-order shift of a group from the pose alone: group "arm" looks up "z_arm" and
// takes its first number. A missing or empty channel, or no group at all, means no shift; rest
// values are not consulted.
double Rig::groupOffset(const Pose& pose, const std::string& group) {
    if (group.empty()) return 0;
    auto it = pose.find("z_" + group);
    return it == pose.end() || it->second.empty() ? 0 : it->second[0];
}

// Reads the sections in dependency order: bones, limbs, attached bones and free channels first,
// because parts, chains and locators refer to them by name. Members are filled along the way, so a
// throw leaves a partly loaded rig.
void Rig::load(const nlohmann::json& j, const Palette& pal, const std::string& where) {
    try {
        // The shared tint colour; parts and strands copy it and set their own amount, which is 0
        // unless given.
        Tint far;
        if (j.contains("far")) far.toward = pal.resolve(j["far"].get<std::string>());
        auto addChannel = [&](const std::string& ch, const std::vector<double>& restV, size_t arity,
                              const std::string& w) {
            // A channel name can be registered once, so two bones cannot be driven by the same
            // channel. The recorded length is also what solve checks pose values against.
            if (arity_.count(ch)) throw std::runtime_error(w + ": channel '" + ch + "' defined twice");
            if (restV.size() != arity)
                throw std::runtime_error(w + ": rest of '" + ch + "' needs " + std::to_string(arity) + " numbers");
            arity_[ch] = arity;
            rest_[ch] = restV;
        };
        int bi = 0;
        for (auto& b : j.at("bones")) {
            std::string w = where + ".bones[" + std::to_string(bi++) + "]";
            Bone bone;
            bone.name = b.at("name").get<std::string>();
            std::string kind = b.value("kind", "rotate");
            if (kind == "root") bone.kind = BoneKind::Root;
            else if (kind == "rotate") bone.kind = BoneKind::Rotate;
            else if (kind == "move") bone.kind = BoneKind::Move;
            else throw std::runtime_error(w + ": kind must be root, rotate or move");
            // The lookup runs before this bone is stored, so a bone cannot be its own parent.
            // Bones made by limbs do not exist yet at this stage; anything hanging from those
            // belongs in the attached section.
            if (b.contains("parent")) bone.parent = boneIndex(b["parent"].get<std::string>());
            else if (bone.kind != BoneKind::Root) throw std::runtime_error(w + ": needs a parent");
            if (b.contains("at")) bone.at = vec(b["at"], w + ".at");
            bone.absolute = b.value("abs", false);
            bone.channel = b.value("channel", bone.name);
            bone.scaled = b.value("scale", false);
            if (bone.scaled && bone.kind != BoneKind::Move) throw std::runtime_error(w + ": only move bones scale");
            // A rotating bone takes one angle, root and move bones take x, y and angle, and a
            // scaled move bone adds two scale factors.
            addChannel(bone.channel, nums(b.at("rest"), w + ".rest"),
                       bone.kind == BoneKind::Rotate ? 1 : bone.scaled ? 5 : 3, w);
            bones_.push_back(bone);
        }
        int li = 0;
        if (j.contains("limbs")) {
            for (auto& l : j["limbs"]) {
                std::string w = where + ".limbs[" + std::to_string(li++) + "]";
                Limb limb;
                limb.channel = l.at("channel").get<std::string>();
                limb.parent = boneIndex(l.at("parent").get<std::string>());
                limb.at = vec(l.at("at"), w + ".at");
                auto len = nums(l.at("len"), w + ".len");
                // Zero lengths are refused because solveTwoBone divides by the first one.
                if (len.size() != 2 || len[0] <= 0 || len[1] <= 0) throw std::runtime_error(w + ".len: two positive lengths");
                limb.l1 = len[0];
                limb.l2 = len[1];
                limb.bend = l.value("bend", 1.0);
                std::string mode = l.value("mode", "polar");
                if (mode != "polar" && mode != "point") throw std::runtime_error(w + ".mode: polar or point");
                limb.polar = mode == "polar";
                limb.endLen = l.value("endLen", 0.0);
                if (limb.endLen != 0 && limb.polar) throw std::runtime_error(w + ".endLen: only for point limbs");
                if (l.contains("follow")) {
                    // Bones are solved in order, so the followed bone must already exist.
                    if (limb.polar) throw std::runtime_error(w + ".follow: only for point limbs");
                    limb.followBone = boneIndex(l["follow"].at("bone").get<std::string>());
                    limb.followAt = vec(l["follow"].at("at"), w + ".follow.at");
                }
                auto names = l.at("bones");
                if (names.size() != 3) throw std::runtime_error(w + ".bones: three names (upper, lower, end)");
                // The order upper, lower, end matters: solve writes its three matrices by these
                // positions.
                BoneKind kinds[3] = {BoneKind::LimbUpper, BoneKind::LimbLower, BoneKind::LimbEnd};
                for (int k = 0; k < 3; ++k) {
                    Bone bone;
                    bone.name = names[k].get<std::string>();
                    bone.kind = kinds[k];
                    bone.channel = limb.channel;
                    // The limb is stored only after its bones, so the current size is the index it
                    // is about to get.
                    bone.limb = static_cast<int>(limbs_.size());
                    bone.parent = limb.parent;
                    limb.bones[k] = static_cast<int>(bones_.size());
                    bones_.push_back(bone);
                }
                // Registered once for the limb although its three bones carry the same channel
                // name. The three numbers are angle, reach and end angle for polar limbs, and x, y
                // and end angle for point limbs.
                addChannel(limb.channel, nums(l.at("rest"), w + ".rest"), 3, w);
                limbs_.push_back(limb);
            }
        }
        // Bones may be declared after limbs that they hang from (e.g. a sword on a hand).
        if (j.contains("attached")) {
            int ai = 0;
            for (auto& b : j["attached"]) {
                std::string w = where + ".attached[" + std::to_string(ai++) + "]";
                Bone bone;
                bone.name = b.at("name").get<std::string>();
                // Runs after the limbs, so limb bones and earlier attached bones can be parents
                // here. The reverse does not work: a limb cannot hang from or follow an attached
                // bone.
                bone.parent = boneIndex(b.at("parent").get<std::string>());
                if (b.contains("at")) bone.at = vec(b["at"], w + ".at");
                bone.absolute = b.value("abs", false);
                bone.channel = b.value("channel", bone.name);
                const std::string kind = b.value("kind", "rotate");
                if (kind != "rotate" && kind != "move") throw std::runtime_error(w + ": kind must be rotate or move");
                bone.kind = kind == "move" ? BoneKind::Move : BoneKind::Rotate;
                bone.scaled = b.value("scale", false);
                if (bone.scaled && bone.kind != BoneKind::Move) throw std::runtime_error(w + ": only move bones scale");
                addChannel(bone.channel, nums(b.at("rest"), w + ".rest"), kind == "move" ? (bone.scaled ? 5 : 3) : 1, w);
                bones_.push_back(bone);
            }
        }
        if (j.contains("channels")) {
            for (auto it = j["channels"].begin(); it != j["channels"].end(); ++it) {
                auto v = nums(it.value(), where + ".channels." + it.key());
                // Free channels belong to no bone and have no fixed length; the count of rest
                // numbers becomes the length a pose must match.
                addChannel(it.key(), v, v.size(), where + ".channels");
            }
        }
        // Guarantees that a "vel" channel exists, at rest, for rigs that do not declare one.
        if (!arity_.count("vel")) addChannel("vel", {0, 0}, 2, where);

        std::map<std::string, ShapeList> sets;
        if (j.contains("shapesets")) {
            for (auto it = j["shapesets"].begin(); it != j["shapesets"].end(); ++it)
                sets[it.key()] = ShapeList(it.value(), pal, where + ".shapesets." + it.key());
        }
        int pi = 0;
        for (auto& p : j.at("parts")) {
            std::string w = where + ".parts[" + std::to_string(pi++) + "]";
            Part part;
            part.bone = boneIndex(p.at("bone").get<std::string>());
            part.z = p.at("z").get<double>();
            part.zgroup = p.value("zgroup", "");
            if (p.contains("sets")) {
                // Named sets are appended in listed order, ahead of the part's own shapes.
                for (auto& s : p["sets"]) {
                    auto it = sets.find(s.get<std::string>());
                    if (it == sets.end()) throw std::runtime_error(w + ": unknown shape set '" + s.get<std::string>() + "'");
                    part.shapes.append(it->second);
                }
            }
            if (p.contains("shapes")) part.shapes.append(ShapeList(p["shapes"], pal, w + ".shapes"));
            if (part.shapes.empty()) throw std::runtime_error(w + ": a part needs shapes or sets");
            part.tint = far;
            part.tint.amount = p.value("far", 0.0);
            // "show" and "hide" share one field, and hideInverted tells them apart, so a part can
            // use only one of them.
            part.hideChannel = p.value("show", "");
            if (p.contains("hide")) {
                if (!part.hideChannel.empty()) throw std::runtime_error(w + ": use show or hide, not both");
                part.hideChannel = p["hide"].get<std::string>();
                part.hideInverted = true;
            }
            part.scale = p.value("scale", 1.0);
            if (p.contains("offset")) part.offset = vec(p["offset"], w + ".offset");
            if (!part.hideChannel.empty() && !arity_.count(part.hideChannel))
                throw std::runtime_error(w + ": unknown show channel '" + part.hideChannel + "'");
            if (p.contains("clip")) {
                const auto& c = p["clip"];
                if (!c.is_object() || !c.contains("bone")) throw std::runtime_error(w + ".clip: needs a bone and a shape");
                part.clipBone = boneIndex(c["bone"].get<std::string>());
                // Only the outline of the parsed shape is kept; it is tied to the clip bone, which
                // may differ from the part's own.
                part.clipPath = ShapeList::parseShape(c, pal, w + ".clip").path;
            }
            part.alphaChannel = p.value("alpha", "");
            // The count test has to come first, because operator[] would add an unknown channel
            // with length 0.
            if (!part.alphaChannel.empty() && (!arity_.count(part.alphaChannel) || arity_[part.alphaChannel] != 1))
                throw std::runtime_error(w + ": alpha needs a one-number channel, not '" + part.alphaChannel + "'");
            part.stretchChannel = p.value("stretch", "");
            if (!part.stretchChannel.empty() && (!arity_.count(part.stretchChannel) || arity_[part.stretchChannel] != 2))
                throw std::runtime_error(w + ": stretch needs a two-number channel, not '" + part.stretchChannel + "'");
            parts_.push_back(std::move(part));
        }
        // The stable sort keeps parts with equal z in file order, so their stacking does not
        // depend on the sort's inner workings.
        std::stable_sort(parts_.begin(), parts_.end(), [](const Part& a, const Part& b) { return a.z < b.z; });

        int ci = 0;
        if (j.contains("chains")) {
            for (auto& c : j["chains"]) {
                std::string w = where + ".chains[" + std::to_string(ci++) + "]";
                ChainDef d;
                d.name = c.at("name").get<std::string>();
                d.bone = boneIndex(c.at("bone").get<std::string>());
                d.at = vec(c.at("at"), w + ".at");
                d.segments = c.value("n", 6);
                d.segLen = c.value("seg", 10.0);
                // With neither key given, a chain has 6 segments of 10, a length of 60.
                if (d.segments < 1 || d.segLen <= 0) throw std::runtime_error(w + ": n and seg must be positive");
                d.restDeg = c.value("rest", 0.0);
                d.curlDeg = c.value("curl", 0.0);
                if (c.contains("stiff")) {
                    auto s = nums(c["stiff"], w + ".stiff");
                    if (s.size() != 2) throw std::runtime_error(w + ".stiff: [root, tip]");
                    d.stiffRoot = s[0];
                    d.stiffTip = s[1];
                }
                // The fallback is the value already in d, so leaving the key out keeps the
                // ChainDef default.
                d.gravity = c.value("grav", d.gravity);
                d.drag = c.value("drag", d.drag);
                if (c.contains("flutter")) {
                    auto f = nums(c["flutter"], w + ".flutter");
                    if (f.size() != 2) throw std::runtime_error(w + ".flutter: [amplitude, hz]");
                    d.flutterAmp = f[0];
                    d.flutterHz = f[1];
                }
                if (c.contains("collide")) {
                    d.collideBone = boneIndex(c["collide"].at("bone").get<std::string>());
                    d.collideMaxX = c["collide"].at("maxX").get<double>();
                    d.collideMinY = c["collide"].value("minY", -1e9);
                }
                if (c.contains("floor")) {
                    // A number turns the floor on and sets its height, while true turns it on at
                    // the default height. null and false turn it off, and a missing key leaves the
                    // default alone.
                    d.hasFloor = !c["floor"].is_null() && !(c["floor"].is_boolean() && !c["floor"].get<bool>());
                    if (c["floor"].is_number()) d.floorY = c["floor"].get<double>();
                }
                d.z = c.at("z").get<double>();
                d.zgroup = c.value("zgroup", "");
                d.alphaChannel = c.value("alpha", "");
                if (!d.alphaChannel.empty() && (!arity_.count(d.alphaChannel) || arity_[d.alphaChannel] != 1))
                    throw std::runtime_error(w + ": alpha needs a one-number channel, not '" + d.alphaChannel + "'");
                int si = 0;
                for (auto& s : c.at("strands")) {
                    std::string sw = w + ".strands[" + std::to_string(si++) + "]";
                    ChainDef::Strand st;
                    st.widths = nums(s.at("w"), sw + ".w");
                    if (st.widths.empty()) throw std::runtime_error(sw + ".w: at least one width");
                    st.offset = s.value("off", 0.0);
                    st.fill = pal.resolve(s.at("fill").get<std::string>());
                    if (s.contains("stroke")) {
                        st.hasStroke = true;
                        st.stroke = pal.resolve(s["stroke"].get<std::string>());
                    }
                    st.strokeWidth = s.value("lw", 2.0);
                    st.clipToFirst = s.value("clip", false);
                    const std::string cap = s.value("cap", "flat");
                    if (cap != "flat" && cap != "point" && cap != "round")
                        throw std::runtime_error(sw + ".cap: flat, point or round");
                    // A flat cap is the case where both flags stay false.
                    st.pointed = cap == "point";
                    st.rounded = cap == "round";
                    st.tint = far;
                    st.tint.amount = s.value("far", 0.0);
                    d.strands.push_back(st);
                }
                chains_.push_back(d);
            }
        }
        if (j.contains("locators")) {
            for (auto it = j["locators"].begin(); it != j["locators"].end(); ++it) {
                Locator l;
                l.bone = boneIndex(it.value().at("bone").get<std::string>());
                l.at = vec(it.value().at("at"), where + ".locators." + it.key());
                locators_[it.key()] = l;
            }
        }
    } catch (const nlohmann::json::exception& e) {
        // Catches missing keys and wrong types from the JSON library and adds the rig's name. The
        // more specific errors thrown above are std::runtime_error and pass through with their own
        // location.
        throw std::runtime_error(where + ": " + e.what());
    }
}

// Computes one world matrix per bone, at the same index as the bone. Rotation and move bones build
// on their parent's finished matrix, while limb bones are filled three at a time.
std::vector<cairo_matrix_t> Rig::solve(const Pose& pose) const {
    auto ch = [&](const std::string& name) -> const std::vector<double>& {
        auto it = pose.find(name);
        // A channel that is missing from the pose or has the wrong number of values falls back to
        // rest, so the indexing below stays in range.
        if (it != pose.end() && it->second.size() == arity_.at(name)) return it->second;
        return rest_.at(name);
    };
    std::vector<cairo_matrix_t> world(bones_.size());
    std::vector<bool> limbDone(limbs_.size(), false);
    for (size_t i = 0; i < bones_.size(); ++i) {
        const Bone& b = bones_[i];
        switch (b.kind) {
            case BoneKind::Root: {
                auto& v = ch(b.channel);
                world[i] = placeRotated({v[0], v[1]}, v[2]);
                break;
            }
            case BoneKind::Rotate: {
                const cairo_matrix_t& P = world[b.parent];
                Vec2 at = apply(P, b.at);
                // The position follows the parent in either case; only the angle can be detached.
                // Under a parent at 30 degrees a channel value of 15 gives 45, or 15 when
                // absolute.
                double ang = ch(b.channel)[0] + (b.absolute ? 0 : matAngle(P));
                world[i] = placeRotated(at, ang);
                break;
            }
            case BoneKind::Move: {
                // Slides and turns in its parent's frame: detached pieces, a hopping body.
                const cairo_matrix_t& P = world[b.parent];
                auto& v = ch(b.channel);
                // The slide is added before the parent's transform, so it turns with the parent:
                // under a parent rotated by 90 degrees, a slide of (10, 0) moves the bone by (0,
                // 10).
                Vec2 at = apply(P, b.at + Vec2{v[0], v[1]});
                double ang = v[2] + (b.absolute ? 0 : matAngle(P));
                world[i] = placeRotated(at, ang);
                if (b.scaled) {
                    // Squash and stretch; never flat, so the matrix stays invertible.
                    auto safe = [](double k) { return std::fabs(k) < 0.01 ? (k < 0 ? -0.01 : 0.01) : k; };
                    // Children take their position through this scaled matrix, but their own
                    // matrices are rebuilt from position and angle, so they do not inherit the
                    // scale.
                    cairo_matrix_scale(&world[i], safe(v[3]), safe(v[4]));
                }
                break;
            }
            default: {
                const Limb& l = limbs_[b.limb];
                // The first bone of a limb solves all three, and the other two find their matrices
                // already written.
                if (limbDone[b.limb]) break;
                limbDone[b.limb] = true;
                auto& v = ch(l.channel);
                Vec2 base = apply(world[l.parent], l.at);
                double endDeg = v[2];
                Vec2 target;
                if (l.polar) {
                    // The direction is a world angle, not relative to the parent, and the reach is
                    // a fraction of full length: lengths 30 and 20 with reach 0.5 put the target
                    // 25 away.
                    target = base + boneDir(v[0]) * (std::clamp(v[1], 0.0, 1.0) * (l.l1 + l.l2));
                } else {
                    target = Vec2{v[0], v[1]};
                    if (l.followBone >= 0) {
                        const cairo_matrix_t& F = world[l.followBone];
                        // The channel's x and y become an offset from the followed point along
                        // world axes; they do not turn with the followed bone, although the end
                        // angle does.
                        target = apply(F, l.followAt) + target;
                        endDeg += matAngle(F);
                    }
                    // Steps back along the end bone so that its tip, not its joint, lands on the
                    // point. With endLen 8 and an end angle of 0, the joint aims 8 above it. This
                    // needs the final endDeg, so it comes after the follow step.
                    target = target - boneDir(endDeg) * l.endLen;
                }
                double a1, a2;
                solveTwoBone(base, target, l.l1, l.l2, l.bend, a1, a2);
                Vec2 joint = base + boneDir(a1) * l.l1;
                // Built from the solved angles and not from the target, so the chain stays
                // connected when the target is out of reach.
                Vec2 end = joint + boneDir(a2) * l.l2;
                world[l.bones[0]] = placeRotated(base, a1);
                world[l.bones[1]] = placeRotated(joint, a2);
                // The end bone keeps its own angle, so a bending limb does not tilt it.
                world[l.bones[2]] = placeRotated(end, endDeg);
                break;
            }
        }
    }
    return world;
}

// Carries a named point from its bone's frame into world space. world must be the result of solve
// on this rig, because the bone index is used without a range check.
Vec2 Rig::locate(const std::string& loc, const std::vector<cairo_matrix_t>& world) const {
    auto it = locators_.find(loc);
    if (it == locators_.end()) throw std::runtime_error("unknown locator '" + loc + "'");
    return apply(world[it->second.bone], it->second.at);
}

}  // namespace vt::art
