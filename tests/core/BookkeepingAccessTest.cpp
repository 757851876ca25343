// Compile-time check: the scene's bookkeeping is out of reach of game and app code. Each concept
// asks whether code outside the scene could make the call; the first group makes sure the same
// kind of question answers yes for what is meant to be public, so a broken concept cannot pass.
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/SceneContext.h"

namespace isles {
namespace {

template <class T> concept CanReadLife = requires(const T& c) { c.Life().sequence; };
template <class T> concept CanWriteLife = requires(T& c) { c.Life().awoken = true; };
template <class T> concept CanMutableLife = requires(T& c) { c.MutableLife(); };
template <class T> concept CanAskDestroying = requires(T& o) { o.IsDestroying(); };
template <class T> concept CanMarkDestroying = requires(T& o) { o.MarkDestroying(); };
template <class T> concept CanSetActive = requires(T& g) { g.SetActive(false); };
template <class T> concept CanDetach = requires(T& g, Component& c) { g.DetachComponent(c); };
template <class T> concept CanMarkTemplate = requires(T& g) { g.MarkTemplate(true); };
template <class T> concept CanRefreshActive = requires(T& g, std::vector<GameObject*>& v) { g.RefreshActive(v); };
template <class T> concept CanFrameFlags = requires(const T& c) { c.WantsUpdate(); };
template <class T> concept CanFind = requires(T& s) { s.AllComponents(); };
template <class T> concept CanTellAdded = requires(T& s, Component& c) { s.OnComponentAdded(c); };
template <class T> concept CanTellActive = requires(T& s, GameObject& g) { s.OnActiveChanged(g); };
template <class T> concept CanTellEnabled = requires(T& s, Component& c) { s.OnEnabledChanged(c); };

static_assert(CanReadLife<Component> && CanAskDestroying<Component> && CanSetActive<GameObject> &&
              CanFind<SceneContext>);

static_assert(!CanWriteLife<Component> && !CanMutableLife<Component> && !CanFrameFlags<Component>);
static_assert(!CanMarkDestroying<Object> && !CanMarkDestroying<Component> && !CanMarkDestroying<GameObject>);
static_assert(!CanDetach<GameObject> && !CanMarkTemplate<GameObject> && !CanRefreshActive<GameObject>);
static_assert(!CanTellAdded<SceneContext> && !CanTellActive<SceneContext> && !CanTellEnabled<SceneContext>);

}  // namespace
}  // namespace isles
