// The road through the app: the animated main menu, the toy selection, the loading overlay between the
// selection and a toy, plus two small scene-data helpers (a button that opens a fixed scene, and a switch
// that shows one activity variant).
//
//   main menu --Play--> "Selection" --toy button--> "CanvasLoading" overlay --> toy scene --Home-->
//   "Selection"
#pragma once
#include "platform/core/behaviour.h"
#include "platform/render/components.h"

#include <string>
#include <string_view>
#include <vector>

namespace fb {

class Image;

inline constexpr const char* kSelectionSceneName = "Selection";
inline constexpr const char* kLoadingResource = "CanvasLoading";

// [SECTION] main menu: an 18 s attract cycle of sliding panels, colours and popping butterflies
class mainMenu : public Behaviour {
  public:
    std::vector<Ref<Object>> myobj;     // at least 5 panels sliding on local x
    std::vector<Ref<Object>> butterfly; // at least 5, each with blend shape 0 = popped
    int bVal = 0;                       // butterflies popped in this cycle
    float XStart = 0.0f;                // a panel's shown place
    float XEnd = 0.0f;                  // its parked place
    std::vector<MaterialRef> mycolors;  // at least 6 background materials
    Ref<Object> bg;

    void clickPlay();
    void popIt();

  protected:
    void start() override;

  private:
    Seq moveIt();
    void showColor(size_t index);
    void slide(size_t panel, float x);
    void setButterfly(size_t index, float weight);
};

// [SECTION] selection: the scroll list of toys
// The list's local y when the player last picked a toy: kept for the run of the game (World::lasting), not
// stored.
struct SelectionMemory {
    float contPos = 0.0f;
};

class selectionScene : public Behaviour {
  public:
    // Where the first visit of the game's life scrolls the list.
    static constexpr float kFirstVisitY = -4952.0f;

    Ref<Object> container;

    void select_Scene(const std::string& sceneName);

  protected:
    void start() override;
};

// A card's picture of its toy, read from its file the first time the card comes on screen: only the cards a
// player sees cost a decode, and a picture stays registered for the run. Until then the card's disc shows.
class CardPicture : public Behaviour {
  public:
    std::string picture; // the registered name, "card/<scene>"
    std::string path;    // its PNG
    Ref<Image> image;    // shows the picture once it is loaded

  protected:
    void update() override;
};

// [SECTION] loading overlay: counts per frame, asks for an ad half-way, then opens the stored toy
class loadingScreen : public Behaviour {
  public:
    float loadTime = 0.0f; // 32-bit on purpose: the ad window is found by float sums
    bool startLoading = false;
    Ref<Image> fill; // the progress bar's fill, if the overlay has one

  protected:
    void start() override;
    void update() override;

  private:
    Seq loadAd();
    void showProgress();
};

// [SECTION] links: the game's own handler
// A link naming a toy of the game ("fidgetbox:toy/<scene>") opens that toy the way its card does: through
// the selection's loading overlay when the selection is on screen, else straight away. Any other link goes to
// the system browser. False when nothing opened (a toy link to a scene the build lacks, a refused URL).
inline constexpr std::string_view kToyLinkPrefix = "fidgetbox:toy/";
std::string toyLink(std::string_view scene);
bool openLink(World& w, const std::string& link);

// [SECTION] helpers bound in scenes
class ButtonLevelLoad : public Behaviour {
  public:
    std::string LeveltoLoad;
    void loadLevel();
};

// Shows activities[n - 1] for the integer n stored under "loadScene". That key normally holds a scene name,
// which reads as 0, so nothing is shown.
class activeScript : public Behaviour {
  public:
    std::vector<Ref<Object>> activities;

  protected:
    void start() override;
};

} // namespace fb
