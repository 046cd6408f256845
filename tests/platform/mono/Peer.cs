// Test peer: the platform's own formatter reading and writing the game's record shapes.
//   peer.exe roundtrip IN OUT   read IN, write what was read to OUT
//   peer.exe write NAME OUT     write the fixture NAME (turn, game, promotions, promotions-shared) to OUT
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

public static class Peer {
    static ActionInfo Action(ActionType t, int amount, ActionType origin) {
        var a = new ActionInfo(); a.ActionType = t; a.Amount = amount; a.OriginActionType = origin; return a;
    }
    static MoveInfo Move(int player, ActionInfo a, ActionData d) {
        var m = new MoveInfo(); m.PlayerID = player; m.ActionInfo = a; m.ActionData = d; return m;
    }
    static ActionData Data(int target, bool decision, FullRegionID t, FullRegionID s) {
        var d = new ActionData(); d.TargetId = target; d.Decision = decision; d.fullTargetRegionID = t; d.fullSourceRegionID = s;
        return d;
    }

    static object Turn() {
        var t = new ComplexPlayerTurnInfo();
        t.PlayerId = 1; t.SelectedActionCardId = 3; t.SelectedActionSetId = 1; t.SettlersTargetPlayerId = -1; t.ShipUsed = true;
        t.DoneMoves = new List<MoveInfo>(new[] {
            Move(1, Action(ActionType.A7, 1, ActionType.A7), null),
            Move(1, Action(ActionType.A3, 1, ActionType.A2), Data(1, true, new FullRegionID(0, 0, 0), new FullRegionID(0, 1, 0))),
            Move(1, Action(ActionType.A3, 2, ActionType.A2), Data(1, false, new FullRegionID(0, 0, 0), new FullRegionID(0, 1, 0))),
        });
        t.ActionInfo = new List<ActionInfo>();
        return t;
    }

    const string sc = "sc", oc = "oc", gt = "gt", crs = "crs";
    static Dictionary<object, object> Snapshot(bool city, int coins, GoodType good) {
        var d = new Dictionary<object, object>();
        d.Add(sc, city);
        d.Add(oc, new int[] { 0, coins, 0, 0, 0 });
        d.Add(gt, good);
        d.Add(crs, coins);
        return d;
    }

    static object Game() {
        var g = new ComplexGameInfo();
        g.mapsNumbers = new int[] { 2 };
        g.regionsData = new Dictionary<FullRegionID, object>();
        g.regionsData.Add(new FullRegionID(0, 0, 0), Snapshot(false, 2, GoodType.G4));
        g.regionsData.Add(new FullRegionID(0, 0, 1), Snapshot(true, 0, GoodType.G6));
        g.regionsData.Add(new FullRegionID(0, 1, 0), Snapshot(false, 3, GoodType.G0));
        return g;
    }

    static object Promotions() {
        var l = new PromotionInfoList();
        var p = new PromotionInfo();
        p.GameTitle = "Pocket Orchard"; p.Price = "4,99 zł"; p.Rating = "4.1"; p.OnSale = true;
        p.MainImageURL = "https://promo.example.com/orchard/main.jpg"; p.IconURL = null; p.PromoURL = p.MainImageURL;
        p.IsStoreURL = false; p.GameDescription = new string('w', 200) + " — sad"; p.CrossPromoType = CrossPromoType.New;
        l.PromotionsList.Add(p);
        return l;
    }

    // Texts shared as the platform shares them: the empty text is one object wherever it stands, and the
    // second entry takes texts of the first.
    static object SharedPromotions() {
        var l = new PromotionInfoList();
        var a = new PromotionInfo();
        a.GameTitle = "Lantern Quay"; a.Price = ""; a.Rating = ""; a.OnSale = false;
        a.MainImageURL = "https://promo.example.com/lantern-quay/main.jpg"; a.IconURL = a.MainImageURL;
        a.PromoURL = "https://store.example.com/app/lantern-quay"; a.IsStoreURL = true; a.GameDescription = "";
        a.CrossPromoType = CrossPromoType.New;
        var b = new PromotionInfo();
        b.GameTitle = "Pocket Orchard"; b.Price = "0"; b.Rating = a.Rating; b.OnSale = true;
        b.MainImageURL = a.MainImageURL; b.IconURL = null; b.PromoURL = a.PromoURL; b.IsStoreURL = false;
        b.GameDescription = "Sad jabłoni w kieszeni"; b.CrossPromoType = CrossPromoType.Sale;
        l.PromotionsList.Add(a);
        l.PromotionsList.Add(b);
        return l;
    }

    public static int Main(string[] args) {
        try {
            var f = new BinaryFormatter();
            if (args.Length == 3 && args[0] == "roundtrip") {
                object o;
                using (var s = File.OpenRead(args[1])) o = f.Deserialize(s);
                using (var s = File.Create(args[2])) f.Serialize(s, o);
                return 0;
            }
            if (args.Length == 3 && args[0] == "write") {
                object o = args[1] == "turn" ? Turn() : args[1] == "game" ? Game() : args[1] == "promotions" ? Promotions()
                         : args[1] == "promotions-shared" ? SharedPromotions() : null;
                if (o == null) { Console.Error.WriteLine("unknown fixture " + args[1]); return 2; }
                using (var s = File.Create(args[2])) f.Serialize(s, o);
                return 0;
            }
            Console.Error.WriteLine("usage: peer.exe roundtrip IN OUT | write NAME OUT");
            return 2;
        } catch (Exception e) {
            Console.Error.WriteLine(e.ToString());
            return 1;
        }
    }
}
