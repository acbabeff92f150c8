/*
 * Shows one message by running two tweens of equal length side by side, one fading the text and
 * one lifting it. The end of the lift hides the panel.
 */
#include "game/UI/TipPanel.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/UI/UIManager.h"

void TipPanel::InitTip(const std::string& _msg, vt::Vec3 _pos) {
  vt::Text* txt = txt_msg.Get();
  if (!txt) return;
  vt::RectTransform& rt = txt->rectTransform();
  // These match the targets set on the two tweens below, so a repeated tip stops both halves of
  // the previous one.
  vt::Tweens().KillAll(txt, false);
  vt::Tweens().KillAll(&rt, false);
  txt->gameObject().SetActive(true);
  txt->SetText(_msg);
  // A fade cut short leaves the text half transparent.
  txt->SetAlpha(1);

  vt::ObjectRef<vt::Text> t(txt);
  vt::Tweens()
      .To([t] { return t ? t->alpha() : 0.0f; }, [t](float a) { if (t) t->SetAlpha(a); }, 0.0f, c_duration)
      .SetEase(vt::Ease::Linear)
      .SetUpdate(true)
      .SetTarget(txt);

  rt.SetPosition({_pos.x, _pos.y});
  vt::ObjectRef<vt::RectTransform> r(&rt);
  // Read after the move, so the rise counts from the new place: an anchored y of 100 ends at 180.
  const vt::Vec2 end = rt.anchoredPosition() + vt::Vec2{0, c_rise};
  vt::Tweens()
      .To([r] { return r ? r->anchoredPosition() : vt::Vec2{}; }, [r](vt::Vec2 p) { if (r) r->SetAnchoredPosition(p); },
          end, c_duration)
      .SetEase(vt::Ease::OutQuart)
      .SetUpdate(true)
      .SetTarget(&rt)
      .OnComplete([] {
        if (UIManager* ui = UIManager::Instance()) ui->HidePanel<TipPanel>();
      });
}
