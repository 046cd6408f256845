// Record shapes of the saved forms, as the game's classes declare them (no namespace). Compiled as the
// library Assembly-CSharp so that type names in the streams are the game's own.
using System;
using System.Collections.Generic;
using System.Runtime.Serialization;

[Serializable]
public struct FullRegionID {
    public int mapId;
    public int continentId;
    public int regionId;
    public FullRegionID(int m, int c, int r) { mapId = m; continentId = c; regionId = r; }
}

public enum ActionType { None = 0, A1, A2, A3, A4, A5, A6, A7, A8, A9 }
public enum GoodType { G0 = 0, G1, G2, G3, G4, G5, G6 }
public enum CrossPromoType { Regular = 0, Sale = 1, New = 2 }

[Serializable]
public class ActionInfo {
    public ActionType ActionType { get; set; }
    public int Amount { get; set; }
    public ActionType OriginActionType { get; set; }
}

[Serializable]
public class ActionData : ISerializable {
    public int TargetId = -1;
    public bool Decision;
    public FullRegionID fullTargetRegionID = new FullRegionID(-1, -1, -1);
    public FullRegionID fullSourceRegionID = new FullRegionID(-1, -1, -1);
    public ActionData() {}
    protected ActionData(SerializationInfo info, StreamingContext context) {
        TargetId = info.GetInt32("TargetId");
        Decision = info.GetBoolean("Decision");
        fullTargetRegionID = (FullRegionID)info.GetValue("TargetRegionID", typeof(FullRegionID));
        fullSourceRegionID = (FullRegionID)info.GetValue("SourceRegionID", typeof(FullRegionID));
    }
    public void GetObjectData(SerializationInfo info, StreamingContext context) {
        info.AddValue("TargetId", TargetId);
        info.AddValue("Decision", Decision);
        info.AddValue("TargetRegionID", fullTargetRegionID, typeof(FullRegionID));
        info.AddValue("SourceRegionID", fullSourceRegionID, typeof(FullRegionID));
    }
}

[Serializable]
public class MoveInfo {
    public int PlayerID;
    public ActionInfo ActionInfo { get; set; }
    public ActionData ActionData { get; set; }
}

[Serializable]
public class ComplexPlayerTurnInfo {
    public int PlayerId;
    public int SelectedActionCardId;
    public int SelectedActionSetId;
    public bool SettlersUsed;
    public int SettlersTargetPlayerId;
    public bool BuildersUsed;
    public bool ShipUsed;
    public List<MoveInfo> DoneMoves;
    public List<ActionInfo> ActionInfo;
}

public enum GamePhase { NoPhase = 0, Bid, SelectPlayerToStartGame, Action }
public enum PlayerColor { NoColor = 0, Red, Green, Blue, Purple, Yellow }
public enum PlayerType { Human = 0, AIEasy, AIMedium, AIHard, AITest }
public enum GameStateLogType { PlayerTurn = 0, PlayerSurrendered, PlayerBid, EndBid, SelectPlayerToStartAfterBid }

[Serializable]
public class GoodInfo {
    public GoodType GoodType { get; set; }
    public int Amount { get; set; }
}

[Serializable]
public class Card {
    public GoodInfo GoodInfo { get; set; }
    public List<ActionInfo> ActionsInfo { get; set; }
    public List<ActionInfo> AlternativeActionsInfo { get; set; }
}

[Serializable]
public class PlayerGameResult {
    public int Place;
    public List<GoodInfo> OwnedGoods;
    public List<GoodInfo> OwnedGoodsFromTokens;
    public int TotalVPs;
    public int RegionsVPs;
    public int ContinentsVPs;
    public int GoodsVPs;
    public int OwnedRegions;
    public int Money;
    public int TroopsOnBoard;
}

[Serializable]
public class GameStateLog {
    public GameStateLogType LogType;
    public ComplexPlayerTurnInfo PlayerTurnInfo;
    public int PlayerID;
    public int BidValue;
}

// A class written by named entries, as the game declares them (name and declared type, in writing order):
// the reading constructor takes each entry by name as its declared type, the writer writes them in order.
[Serializable]
public abstract class NamedEntries : ISerializable {
    object[] declared;
    object[] values;
    protected NamedEntries() {}
    protected NamedEntries(SerializationInfo info, object[] declaredEntries) {
        declared = declaredEntries;
        if (info.MemberCount != declared.Length / 2) throw new SerializationException("entry count " + info.MemberCount);
        values = new object[declared.Length / 2];
        for (int i = 0; i < declared.Length; i += 2) values[i / 2] = info.GetValue((string)declared[i], (Type)declared[i + 1]);
    }
    public void GetObjectData(SerializationInfo info, StreamingContext context) {
        for (int i = 0; i < declared.Length; i += 2) info.AddValue((string)declared[i], values[i / 2], (Type)declared[i + 1]);
    }
}

[Serializable]
public class Deck : NamedEntries {
    protected Deck(SerializationInfo info, StreamingContext context)
        : base(info, new object[] { "cards", typeof(List<Card>) }) {}
}

[Serializable]
public class PlayerInfo : NamedEntries {
    protected PlayerInfo(SerializationInfo info, StreamingContext context)
        : base(info, new object[] {
            "startAmountOfmoney", typeof(int), "ownedGoods", typeof(List<GoodInfo>),
            "ownedGoodsFromTokens", typeof(List<GoodInfo>), "resultsFromFinishedGames", typeof(List<PlayerGameResult>),
            "ID", typeof(int), "Money", typeof(int), "AvailableTroops", typeof(int), "AvailableCities", typeof(int),
            "Name", typeof(string), "PlayerColor", typeof(PlayerColor), "PlayerType", typeof(PlayerType),
            "Surrendered", typeof(bool), "PlayerUsedWaterConnection", typeof(bool),
            "PlayerUsedAddShipToRegularMovementAction", typeof(bool) }) {}
}

[Serializable]
public class GameState : NamedEntries {
    protected GameState(SerializationInfo info, StreamingContext context)
        : base(info, new object[] {
            "players", typeof(PlayerInfo[]), "pointsForRegions", typeof(int[]), "pointsForContinents", typeof(int[]),
            "pointsAtBeginingOfLastTurn", typeof(int[]), "playersOrder", typeof(int[]), "currentOrderNumber", typeof(int),
            "deck", typeof(Deck), "exposedCards", typeof(List<Card>), "usedCards", typeof(List<Card>),
            "buildersCardUsedInCurrentTurn", typeof(bool), "settlersCardUsedInCurrentTurn", typeof(bool),
            "addShipUsedInCurrentTurn", typeof(bool), "targetSettlersPlayerId", typeof(int), "bids", typeof(int[]),
            "bidWinnerID", typeof(int), "playerSelectedToStartGame", typeof(int), "selectedActionCard", typeof(Card),
            "selecetedActionCardId", typeof(int), "currentPlayersMoneyAtTurnBeginning", typeof(int),
            "selectedActions", typeof(List<ActionInfo>), "doneMoves", typeof(List<MoveInfo>),
            "expectedActions", typeof(List<ActionInfo>), "skipedActions", typeof(List<ActionInfo>),
            "GamePhase", typeof(GamePhase), "RoundNumber", typeof(int), "RoundsAmount", typeof(int),
            "IsCurrentGameEnded", typeof(bool), "GameNumber", typeof(int), "GamesAmountInSet", typeof(int),
            "IsSetOfGamesEnded", typeof(bool), "GoodsTokenGame", typeof(bool), "MountainsBuildersSettlersGame", typeof(bool),
            "BuilderCardUsed", typeof(bool), "SettlersCardUsed", typeof(bool), "MultiplayerGame", typeof(bool),
            "StartTimeInMiliseconds", typeof(long), "LastMoveTimeInMiliseconds", typeof(long),
            "gameStateLog", typeof(List<GameStateLog>) }) {}
}

[Serializable]
public class ComplexGameInfo : ISerializable {
    public int[] mapsNumbers;
    public Dictionary<FullRegionID, object> regionsData;
    public GameState gameState;
    public ComplexGameInfo() {}
    protected ComplexGameInfo(SerializationInfo info, StreamingContext context) {
        mapsNumbers = (int[])info.GetValue("mapsNumbers", typeof(int[]));
        regionsData = (Dictionary<FullRegionID, object>)info.GetValue("regionsData", typeof(Dictionary<FullRegionID, object>));
        gameState = (GameState)info.GetValue("gameState", typeof(GameState));
    }
    public void GetObjectData(SerializationInfo info, StreamingContext context) {
        info.AddValue("mapsNumbers", mapsNumbers, typeof(int[]));
        info.AddValue("regionsData", regionsData, typeof(Dictionary<FullRegionID, object>));
        info.AddValue("gameState", gameState, typeof(GameState));
    }
}

[Serializable]
public class PromotionInfo {
    public string GameTitle;
    public string Price;
    public string Rating;
    public bool OnSale;
    public string MainImageURL;
    public string IconURL;
    public string PromoURL;
    public bool IsStoreURL;
    public string GameDescription;
    public CrossPromoType CrossPromoType;
}

[Serializable]
public class PromotionInfoList {
    public List<PromotionInfo> PromotionsList = new List<PromotionInfo>();
}
