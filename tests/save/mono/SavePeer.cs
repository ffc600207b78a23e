// The peer of the save-file compatibility test: .NET's own binary formatter, as Mono carries it.
// Compiled at test time into an assembly named "Rollcrash" (the library name our writer uses).
//   SavePeer read FILE...       prints each file's record as one canonical line
//   SavePeer write DIR SEED     writes records made here into DIR and prints "NAME<TAB>canonical line"
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public class AppSettings {
  public bool Vibration = true;
  public bool TriedSignIn = false;
  public bool SignedIn = false;
}

[Serializable]
public class Save {
  public int XP = 0;
  public int Money = 0;
  public byte CurrentSkin = 255;
  public List<byte> Skins = new List<byte>();
  public byte CurrentMap = 255;
  public List<byte> Maps = new List<byte>();
  public List<byte> Upgrades = new List<byte>();
  public AppSettings Settings = new AppSettings();
}

public static class SavePeer {
  // A null list prints as empty and null settings as the defaults: what the reader under test makes of them.
  static string Bytes(List<byte> list) {
    if (list == null) return "";
    var parts = new List<string>();
    foreach (byte b in list) parts.Add(b.ToString());
    return string.Join(",", parts);
  }

  static string Canonical(Save s) {
    AppSettings settings = s.Settings ?? new AppSettings();
    return string.Format("XP={0};Money={1};CurrentSkin={2};Skins={3};CurrentMap={4};Maps={5};Upgrades={6};" +
                         "Vibration={7};TriedSignIn={8};SignedIn={9}",
                         s.XP, s.Money, s.CurrentSkin, Bytes(s.Skins), s.CurrentMap, Bytes(s.Maps), Bytes(s.Upgrades),
                         settings.Vibration, settings.TriedSignIn, settings.SignedIn);
  }

  static List<byte> RandomList(Random random, int maxCount) {
    var list = new List<byte>();
    int count = random.Next(maxCount + 1);
    for (int i = 0; i < count; ++i) list.Add((byte)random.Next(256));
    return list;
  }

  static Save RandomSave(Random random) {
    var s = new Save();
    s.XP = random.Next(int.MinValue, int.MaxValue);
    s.Money = random.Next(int.MinValue, int.MaxValue);
    s.CurrentSkin = (byte)random.Next(256);
    s.Skins = RandomList(random, 20);
    s.CurrentMap = (byte)random.Next(256);
    s.Maps = RandomList(random, 10);
    s.Upgrades = RandomList(random, 8);
    s.Settings.Vibration = random.Next(2) == 1;
    s.Settings.TriedSignIn = random.Next(2) == 1;
    s.Settings.SignedIn = random.Next(2) == 1;
    return s;
  }

  static void Write(string dir, string name, Save s) {
    using (var stream = new MemoryStream()) {
      new BinaryFormatter().Serialize(stream, s);
      File.WriteAllBytes(Path.Combine(dir, name), stream.ToArray());
    }
    Console.WriteLine(name + "\t" + Canonical(s));
  }

  public static int Main(string[] args) {
    if (args.Length >= 1 && args[0] == "read") {
      for (int i = 1; i < args.Length; ++i) {
        using (var stream = new MemoryStream(File.ReadAllBytes(args[i]))) {
          Console.WriteLine(Canonical((Save)new BinaryFormatter().Deserialize(stream)));
        }
      }
      return 0;
    }
    if (args.Length == 3 && args[0] == "write") {
      string dir = args[1];
      var random = new Random(int.Parse(args[2]));
      for (int i = 0; i < 5; ++i) Write(dir, "random-" + i + ".save", RandomSave(random));
      Write(dir, "fresh.save", new Save());
      var spare = new Save();
      spare.XP = 77;
      spare.Skins = new List<byte>(32);
      spare.Skins.AddRange(new byte[] {9, 8, 7});
      spare.Upgrades.AddRange(new byte[] {1, 2, 3, 4, 5});
      spare.Upgrades.RemoveAt(4);  // capacity 5, count 4, a stale entry past the count
      spare.Maps.Add(0);
      Write(dir, "spare-capacity.save", spare);
      var nulls = new Save();
      nulls.Money = 5;
      nulls.Maps = null;
      nulls.Settings = null;
      Write(dir, "nulls.save", nulls);
      return 0;
    }
    Console.Error.WriteLine("usage: SavePeer read FILE... | SavePeer write DIR SEED");
    return 2;
  }
}
