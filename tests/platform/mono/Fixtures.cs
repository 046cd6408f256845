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

public enum ActionType { None = 0, A1, A2, A3, A4, A5, A6, A7 }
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

// Only its declared type matters here: the fixture's record carries no game state.
[Serializable]
public class GameState {}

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
