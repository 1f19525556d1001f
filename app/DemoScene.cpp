// The renderer's demo scene: a little shop floor of every primitive, a sparkle and a HUD.
#include <fmt/format.h>

#include <cmath>

#include "app/DemoScene.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/VirtualCamera.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAtlas.h"

namespace demo {

using namespace engine;

namespace {

// Walks the demo's player round a loop so the camera has something to follow.
class DemoWalk final : public Component {
    ENGINE_COMPONENT(DemoWalk, Component)
public:
    void Update() override {
        // One lap takes 2π / 0.6, about 10.5 seconds. Doubling the angle for z makes the path a
        // figure of eight, with x from -2.5 to 2.5 and z from -2.5 to 0.5.
        const float t = Time::time() * 0.6f;
        const Vector3 next(std::sin(t) * 2.5f, 0.0f, std::sin(t * 2.0f) * 1.5f - 1.0f);
        // Measured before the move, so the player faces the way it is about to go. At time 0 the
        // target equals the starting point, the step has no length and therefore no direction to
        // look in, and the guard below keeps the old rotation.
        const Vector3 step = next - transform.Position();
        if (glm::length(step) > 1e-5f) transform.SetRotation(math::LookRotation(step));
        transform.SetPosition(next);
    }
};

// The demo's camera brings its own brain, as the shop's camera rig does: no run loop drives cameras.
class DemoCameraBrain final : public Component {
    ENGINE_COMPONENT(DemoCameraBrain, Component)
public:
    // Without a current engine nothing is registered and _engine stays null, which is how
    // OnDestroy knows there is nothing to undo.
    void Awake() override {
        if (Engine* e = Engine::Current()) {
            e->AddSystem(_brain);
            _engine = e;
        }
    }
    void OnDestroy() override {
        // Goes through the engine remembered in Awake, not whichever is current now, so the brain
        // leaves the engine it joined. Clearing the pointer makes a repeated call do nothing.
        if (_engine) _engine->RemoveSystem(_brain);
        _engine = nullptr;
    }

private:
    CameraBrain _brain;
    Engine* _engine = nullptr;
};

// The name serves both the object and its material. Position and scale are local: with no parent
// they are scene values, with one they follow it, as the player's body and head do.
GameObject& Part(Scene& scene, const char* name, PrimitiveType type, const Vector3& position, const Vector3& scale,
                 const Vector4& colour, Transform* parent = nullptr) {
    GameObject& go = scene.CreateGameObject(name, parent);
    go.transform.SetLocalPosition(position);
    go.transform.SetLocalScale(scale);
    go.AddComponent<MeshRenderer>(Mesh::Primitive(type), MakeMaterial(name, colour));
    return go;
}

// Order matters towards the end: the player must exist before the follow camera takes its
// transform, and the follow camera must be placed before the main camera copies its pose.
void BuildWorld(Scene& scene) {
    const Vector4 floorColour{0.93f, 0.88f, 0.80f, 1.0f}, wall{0.98f, 0.96f, 0.92f, 1.0f};
    // The walls' centres sit at half the floor's scale: 14 / 2 = 7 sideways and 20 / 2 = 10 at the
    // back. Resizing the floor means moving them too. The side towards the camera, at negative z,
    // gets no wall.
    Part(scene, "Floor", PrimitiveType::Plane, {0, 0, 0}, {14, 1, 20}, floorColour);
    Part(scene, "Wall Back", PrimitiveType::Box, {0, 1, 10}, {14, 2, 0.4f}, wall);
    Part(scene, "Wall Left", PrimitiveType::Box, {-7, 1, 0}, {0.4f, 2, 20}, wall);
    Part(scene, "Wall Right", PrimitiveType::Box, {7, 1, 0}, {0.4f, 2, 20}, wall);
    // Floor markings of a closed area.
    Part(scene, "Area", PrimitiveType::Plane, {3.5f, 0.01f, -5}, {4, 1, 4}, {0.55f, 0.85f, 0.55f, 0.6f});

    // Beds with sheets and pillows, in a row.
    for (int i = 0; i < 3; ++i) {
        // Gives x = -4.5, -1.5 and 1.5; the sheet and pillow below use the same x to stay on their
        // bed.
        const float x = -4.5f + 3.0f * static_cast<float>(i);
        GameObject& bed =
            Part(scene, "Bed", PrimitiveType::RoundedBox, {x, 0.35f, 6}, {1.6f, 0.7f, 2.6f}, {0.55f, 0.38f, 0.25f, 1});
        (void)bed;
        // The middle bed, i == 1, gets a duller, yellowish sheet so that it stands out from its
        // near-white neighbours.
        Part(scene, "Sheet", PrimitiveType::RoundedBox, {x, 0.75f, 5.8f}, {1.5f, 0.18f, 2.0f},
             i == 1 ? Vector4(0.75f, 0.72f, 0.55f, 1) : Vector4(0.97f, 0.97f, 1.0f, 1));
        Part(scene, "Pillow", PrimitiveType::RoundedBox, {x, 0.85f, 6.95f}, {1.1f, 0.25f, 0.5f}, {1, 1, 1, 1});
    }
    // Counters and the cashier's money heap: many copies of one model, drawn as one instanced batch.
    Part(scene, "Counter", PrimitiveType::RoundedBox, {-4, 0.5f, -2}, {2.5f, 1.0f, 1.2f}, {0.35f, 0.65f, 0.95f, 1});
    for (int i = 0; i < 24; ++i) {
        // 24 pieces fill 4 columns by 3 rows by 2 layers. For i = 17 that is column 1, row 4 % 3 =
        // 1, layer 1, so the piece lies at (-4.3, 1.32, -2.0).
        const int col = i % 4, row = (i / 4) % 3, layer = i / 12;
        Part(scene, "Money", PrimitiveType::RoundedBox,
             {-4.9f + 0.6f * static_cast<float>(col), 1.1f + 0.22f * static_cast<float>(layer),
              -2.3f + 0.3f * static_cast<float>(row)},
             {0.5f, 0.18f, 0.26f}, {0.35f, 0.80f, 0.35f, 1});
    }
    // Item server with stacked linen.
    Part(scene, "Server", PrimitiveType::Cylinder, {4, 0.5f, 2}, {1.6f, 1.0f, 1.6f}, {1.0f, 0.55f, 0.35f, 1});
    // The step of 0.22 is a little more than the 0.2 height given to a piece, so the pieces keep
    // apart. They climb from y = 1.12 to 2.22, pink on even i and blue on odd.
    for (int i = 0; i < 6; ++i)
        Part(scene, "Linen", PrimitiveType::RoundedBox, {4, 1.12f + 0.22f * static_cast<float>(i), 2},
             {0.9f, 0.2f, 0.6f}, i % 2 ? Vector4(0.5f, 0.8f, 1, 1) : Vector4(1, 0.62f, 0.75f, 1));

    // The player, assembled from primitives.
    GameObject& player = scene.CreateGameObject("Player");
    player.SetTag("Player");
    // The same point DemoWalk computes at time 0, so the walk starts without a jump.
    player.transform.SetPosition({0, 0, -1});
    player.AddComponent<DemoWalk>();
    // Body and head hang under the player's transform, so DemoWalk moves and turns them by
    // changing that one transform.
    Part(scene, "Body", PrimitiveType::Capsule, {0, 0.9f, 0}, {0.8f, 0.5f, 0.8f}, {0.25f, 0.45f, 0.95f, 1},
         &player.transform);
    Part(scene, "Head", PrimitiveType::Sphere, {0, 1.75f, 0}, {0.6f, 0.6f, 0.6f}, {1.0f, 0.85f, 0.70f, 1},
         &player.transform);
    Part(scene, "Ladder", PrimitiveType::Box, {-5.5f, 1.0f, -7}, {0.15f, 2.0f, 0.15f}, {0.8f, 0.7f, 0.3f, 1});
    GameObject& sparkle = scene.CreateGameObject("Sparkle");
    // Just above the green area marking, which has the same x and z.
    sparkle.transform.SetPosition({3.5f, 0.3f, -5});
    auto& ps = sparkle.AddComponent<ParticleSystem>();
    ps.looping = true;
    ps.deactivateWhenDone = false;
    ps.burstCount = 24;
    ps.color = {1.0f, 0.92f, 0.3f, 1.0f};
    // Started only once its settings are in place.
    ps.Play();

    // Camera: a tilted orthographic view following the player through a virtual camera.
    GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    cam.AddComponent<DemoCameraBrain>();
    GameObject& rig = scene.CreateGameObject("Follow Camera");
    rig.transform.SetRotation(math::Euler(45.0f, 0.0f, 0.0f));
    auto& vcam = rig.AddComponent<VirtualCamera>();
    vcam.SetFollow(&player.transform);
    // 20 up and 20 back matches the 45 degree tilt, so the line of sight runs through the player's
    // origin. Changing the tilt or the offset alone would push the player off centre.
    vcam.followOffset = Vector3(0.0f, 20.0f, -20.0f);
    vcam.orthographicSize = 11.0f;
    // Comes after the target and the offset, which it needs. The main camera then takes the pose
    // and size by hand, so it starts out right before its brain has done anything.
    vcam.SnapToTarget();
    cam.transform.SetPositionAndRotation(rig.transform.Position(), rig.transform.Rotation());
    cam.GetComponent<Camera>()->orthographicSize = vcam.orthographicSize;
}

// EnsureRect is what lets the callers use GetComponent<RectTransform>() without a null check.
GameObject& UiChild(Scene& scene, const char* name, Transform& parent) {
    GameObject& go = scene.CreateGameObject(name, &parent);
    EnsureRect(go);
    return go;
}

void BuildHud(Scene& scene) {
    GameObject& canvasObject = scene.CreateGameObject("HUD");
    EnsureRect(canvasObject);
    canvasObject.AddComponent<Canvas>();

    // Money panel at the top.
    GameObject& panel = UiChild(scene, "Money Panel", canvasObject.transform);
    RectTransform& pr = *panel.GetComponent<RectTransform>();
    // Both anchors on one point make sizeDelta the panel's full size. With the pivot on the top
    // edge too, -70 puts that edge 70 units below the canvas's top.
    pr.anchorMin = pr.anchorMax = Vector2(0.5f, 1.0f);
    pr.pivot = Vector2(0.5f, 1.0f);
    pr.anchoredPosition = Vector2(0.0f, -70.0f);
    pr.sizeDelta = Vector2(340.0f, 90.0f);
    panel.AddComponent<Image>().color = Vector4(0.1f, 0.12f, 0.2f, 0.75f);
    GameObject& money = UiChild(scene, "Money Text", panel.transform);
    money.GetComponent<RectTransform>()->Stretch();
    Text& text = money.AddComponent<Text>();
    text.fontSize = 56.0f;
    text.raycastTarget = false;
    text.SetText("<sprite=0>1,500");

    // Icons row: the four linen kinds and the grades.
    GameObject& row = UiChild(scene, "Icons", canvasObject.transform);
    RectTransform& rr = *row.GetComponent<RectTransform>();
    rr.anchorMin = rr.anchorMax = Vector2(0.5f, 1.0f);
    rr.anchoredPosition = Vector2(0.0f, -200.0f);
    // Room for seven slots of 80 units, a fixed number that does not follow the loop's range
    // below.
    rr.sizeDelta = Vector2(7 * 80.0f, 72.0f);
    // Depends on the order of Icon: value 0 is skipped, and the loop ends before Disc, which the
    // gauge uses.
    for (int i = 1; i < static_cast<int>(Icon::Disc); ++i) {
        GameObject& icon = UiChild(scene, "Icon", row.transform);
        RectTransform& ir = *icon.GetComponent<RectTransform>();
        ir.anchorMin = ir.anchorMax = Vector2(0.0f, 0.5f);
        // Counted from the row's left edge: the first icon is at 40, the second at 120. At 72
        // wide, neighbours keep 8 units between them.
        ir.anchoredPosition = Vector2(40.0f + 80.0f * static_cast<float>(i - 1), 0.0f);
        ir.sizeDelta = Vector2(72.0f);
        Image& img = icon.AddComponent<Image>();
        img.sprite = UIAtlas::Shared().GetIcon(static_cast<Icon>(i));
    }

    // A gauge, a slider and a button at the bottom.
    GameObject& gauge = UiChild(scene, "Gauge", canvasObject.transform);
    RectTransform& gr = *gauge.GetComponent<RectTransform>();
    gr.anchorMin = gr.anchorMax = Vector2(0.2f, 0.0f);
    gr.anchoredPosition = Vector2(0.0f, 260.0f);
    gr.sizeDelta = Vector2(110.0f);
    Image& ring = gauge.AddComponent<Image>();
    ring.sprite = UIAtlas::Shared().GetIcon(Icon::Disc);
    // The fill method and amount apply to a filled image; 0.7 shows 252 of the disc's 360 degrees.
    ring.type = ImageType::Filled;
    ring.fillMethod = FillMethod::Radial360;
    ring.SetFillAmount(0.7f);
    ring.color = Vector4(1.0f, 0.8f, 0.2f, 0.9f);

    GameObject& button = UiChild(scene, "Button", canvasObject.transform);
    RectTransform& br = *button.GetComponent<RectTransform>();
    br.anchorMin = br.anchorMax = Vector2(0.5f, 0.0f);
    br.anchoredPosition = Vector2(0.0f, 140.0f);
    br.sizeDelta = Vector2(360.0f, 110.0f);
    button.AddComponent<Image>().color = Vector4(1.0f, 0.55f, 0.2f, 1.0f);
    Button& b = button.AddComponent<Button>();
    GameObject& label = UiChild(scene, "Label", button.transform);
    label.GetComponent<RectTransform>()->Stretch();
    Text& lt = label.AddComponent<Text>();
    lt.fontSize = 50.0f;
    // Leaves taps to the button beneath the label.
    lt.raycastTarget = false;
    lt.SetText("NEXT");
    Ref<Text> moneyRef(&text);
    // Shared, so copies of the handler count together; a plain int captured by value could not be
    // incremented in a lambda that is not mutable. The first click shows x1.
    auto clicks = std::make_shared<int>(0);
    b.onClick.Add([moneyRef, clicks] {
        // The text is looked up at each click, and the click does nothing if it is gone.
        if (Text* t = moneyRef.Get()) t->SetText(fmt::format("<sprite=0>{}<size=60%> x{}", 1500, ++*clicks));
    });

    GameObject& slider = UiChild(scene, "Slider", canvasObject.transform);
    RectTransform& sr = *slider.GetComponent<RectTransform>();
    sr.anchorMin = sr.anchorMax = Vector2(0.6f, 0.0f);
    sr.anchoredPosition = Vector2(0.0f, 260.0f);
    sr.sizeDelta = Vector2(300.0f, 30.0f);
    slider.AddComponent<Image>().color = Vector4(0.2f, 0.2f, 0.25f, 0.8f);
    GameObject& fill = UiChild(scene, "Fill", slider.transform);
    RectTransform& fr = *fill.GetComponent<RectTransform>();
    // Anchors from 0 to 0.5 across and no extra size make the fill the left half of its parent,
    // 150 of 300 units.
    fr.anchorMin = Vector2(0.0f, 0.0f);
    fr.anchorMax = Vector2(0.5f, 1.0f);
    fr.sizeDelta = Vector2(0.0f);
    Image& fi = fill.AddComponent<Image>();
    fi.color = Vector4(0.4f, 0.85f, 0.45f, 1.0f);
    fi.raycastTarget = false;
    Slider& s = slider.AddComponent<Slider>();
    // Handed over before the value is set, so the slider already knows its fill when 0.6 arrives.
    s.fillRect = Ref<RectTransform>(&fr);
    s.SetValueWithoutNotify(0.6f);
}

}  // namespace

// Registration and the --scene help text both take the name from here, so they cannot drift apart.
const char* DemoSceneName() {
    return "RenderDemo";
}

// Builds nothing yet: the scene is made when it is loaded by name. The two builders share only the
// scene, and neither reads what the other made.
void RegisterDemoScene(Engine& engine) {
    engine.Scenes().Register(DemoSceneName(), [](Scene& scene) {
        BuildWorld(scene);
        BuildHud(scene);
    });
}

}  // namespace demo
