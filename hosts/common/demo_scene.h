// An engine demo scene the hosts run until the game's screens exist: a title page with a start
// button, and a page where two foods are dragged from the item bar onto their plates.
//
// Named nodes: Panel_Title (Btn_StartGame, Btn_Video: asks the host for a reward video), Panel_Game (Btn_Back, Lbl_Status, the plates
// Img_Food_1 and Img_Food_2), Panel_Item (the foods Img_Food_1 and Img_Food_2), Img_Spinner.
// The back key on the game page goes back to the title page.
#pragma once

namespace engine {
class Scene;
}

namespace hosts {

engine::Scene* createDemoScene();

}  // namespace hosts
