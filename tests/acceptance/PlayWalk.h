#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "MousePlayer.h"
#include "PlayFixture.h"
#include "engine/ui/Toggle.h"
#include "frame/GlobalPrefs.h"
#include "frame/ui/TarqInputField.h"
#include "menus/InputPopUpWindow.h"
#include "menus/LanguageSelectionWindow.h"
#include "menus/LanguageToggle.h"
#include "menus/MainMenu.h"
#include "menus/MapsWindow.h"
#include "menus/PlayersListWindow.h"
#include "rules/GameDataManager.h"

inline bool Shown(const engine::Component* c) {
    return c != nullptr && c->gameObject()->activeInHierarchy();
}

// The menus as a new player goes through them by mouse, and the match played by the mouse player.
class PlayWalk : public PlayTest {
  public:
    template <typename T>
    T* Window() const {
        return engine->FindObjectOfType<T>(true);
    }
    bool AtMenu() const {
        const MainMenu* main = Window<MainMenu>();
        return Idle("MainMenu") && Shown(main);
    }

    // Steps 1 and 2: from the first start to the match, by mouse.
    void ChooseEnglish() {
        ASSERT_TRUE(RunUntil([this] { return Idle("MainMenu") && Shown(Window<LanguageSelectionWindow>()); }))
            << "a fresh data folder opens the language window";
        Seconds(0.7);
        LanguageSelectionWindow* language = Window<LanguageSelectionWindow>();
        ASSERT_FALSE(language->languagesToggles.empty());
        ASSERT_TRUE(Click(language->languagesToggles[0]->toggle));
        ASSERT_TRUE(Click(language->confirmButton));
        ASSERT_TRUE(RunUntil([this] { return AtMenu() && !Shown(Window<LanguageSelectionWindow>()); }));
        Seconds(0.7);
        EXPECT_EQ(GlobalPrefs::Language(), Language::English);
    }
    // Four seats: the human and one computer player of each level; two: the human and an easy one.
    void NewGame(int map, bool tokens, bool mountains, bool set, int seats = 4) {
        MainMenu* main = Window<MainMenu>();
        ASSERT_TRUE(Click(main->newGameButton));
        Seconds(0.8);
        MapsWindow* maps = Window<MapsWindow>();
        ASSERT_TRUE(Shown(maps));
        // A click on the card beside the centre turns the carousel one step.
        for (int guard = 0; guard < 8 && maps->CenteredCard()->MapNumber() != map; ++guard) {
            const int next =
                maps->CenteredCard()->MapNumber() + (maps->CenteredCard()->MapNumber() < map ? 1 : -1);
            for (const auto& card : maps->maps) {
                if (card && card->MapNumber() == next) {
                    ASSERT_TRUE(Click(card->mapButton)) << "map " << next;
                }
            }
            Seconds(1.2);
        }
        ASSERT_EQ(maps->CenteredCard()->MapNumber(), map);
        GameSettingsPanel* rules = maps->gameSettingsPanel.get();
        for (auto [toggle, wanted] : {std::pair{rules->goodsTokensToggle.get(), tokens},
                                      std::pair{rules->mountainsExpansionToggle.get(), mountains},
                                      std::pair{rules->threeGamesSetToggle.get(), set}}) {
            ASSERT_NE(toggle, nullptr);
            if (toggle->isOn() != wanted) {
                ASSERT_TRUE(Click(toggle));
            }
            EXPECT_EQ(toggle->isOn(), wanted);
        }
        ASSERT_TRUE(Click(maps->confirmButton));
        Seconds(0.8);
        PlayersListWindow* players = Window<PlayersListWindow>();
        ASSERT_TRUE(Shown(players));
        // The first run asks for the player's name: typed into the field.
        InputPopUpWindow* prompt = InputPopUpWindow::Instance();
        if (prompt != nullptr && prompt->IsVisbile()) {
            ASSERT_TRUE(Click(prompt->inputField));
            Frames(2);
            engine->input().QueueText("Ann");
            Frames(2);
            ASSERT_TRUE(Click(prompt->ConfirmButton));
            Seconds(0.6);
            ASSERT_FALSE(prompt->IsVisbile());
        }
        ASSERT_EQ(players->players.size(), 2u);
        EXPECT_EQ(players->players[0]->PlayerName(), "Ann");
        if (seats == 4) {
            ASSERT_TRUE(Click(players->addPlayerButton));
            Seconds(0.4);
            ASSERT_TRUE(Click(players->addPlayerButton));
            Seconds(0.4);
            ASSERT_EQ(players->players.size(), 4u);
        } else {
            ASSERT_TRUE(Click(players->confirmButton));
            ASSERT_TRUE(RunUntil([this] { return Idle("GamePlay"); }, 20));
            return;
        }
        // Easy, Medium and Hard after the human.
        ASSERT_TRUE(Click(players->players[2]->playerTypeIncreaseButton));
        Seconds(0.2);
        ASSERT_TRUE(Click(players->players[3]->playerTypeIncreaseButton));
        Seconds(0.2);
        ASSERT_TRUE(Click(players->players[3]->playerTypeIncreaseButton));
        Seconds(0.2);
        const std::vector<PlayerType> types{
            players->players[0]->PlayerType(), players->players[1]->PlayerType(),
            players->players[2]->PlayerType(), players->players[3]->PlayerType()};
        EXPECT_EQ(types, (std::vector<PlayerType>{PlayerType::Human, PlayerType::AIEasy, PlayerType::AIMedium,
                                                  PlayerType::AIHard}));
        ASSERT_TRUE(Click(players->confirmButton));
        ASSERT_TRUE(RunUntil([this] { return Idle("GamePlay"); }, 20));
    }
    // Mouse steps until the condition holds; false at the limit of simulated seconds.
    bool Play(MousePlayer& player, const std::function<bool()>& until, double seconds) {
        for (double t = 0; t < seconds; t += 4.0 / 60) {
            if (until()) return true;
            if (!player.Step()) Frames(4);
            // The computer players think in real time while the frames are virtual.
            if (GameplayController* c = player.Controller(); c && c->aiHelper && c->aiHelper->IsComputing())
                usleep(500);
        }
        return until();
    }
};
