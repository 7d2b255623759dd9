// Writes the save-file fixtures in tests/data/nrbf with the .NET binary serializer, and reads a
// save file back so tests can check that the serializer accepts what our writer produces.
//
// Make the fixtures (from the repository root):
//   mkdir -p /tmp/fx && mcs -out:/tmp/fx/ILVO.exe tests/tools/nrbf-fixtures/MakeFixtures.cs && mono /tmp/fx/ILVO.exe write tests/data/nrbf
// Read a file:
//   mono /tmp/fx/ILVO.exe read <file>   prints continueIndex, size, capacity, version and the items
//
// The output name ILVO.exe matters: the assembly name ("ILVO") is the library name in the files.
using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;

namespace Tovanel.ILVO
{
    [Serializable]
    public class GameData
    {
        public int continueIndex;
        public List<int> levelUnlocks;

        public GameData()
        {
            continueIndex = -1;
            levelUnlocks = new List<int>();
        }
    }

    public static class MakeFixtures
    {
        static GameData WithUnlocks(int count)
        {
            var data = new GameData();
            for (int i = 0; i < count; ++i) {
                data.levelUnlocks.Add(i + 1);
                data.continueIndex = i + 1;
            }
            return data;
        }

        static void Serialize(GameData data, string path, FileMode mode)
        {
            using (var stream = new FileStream(path, mode, FileAccess.Write)) {
                new BinaryFormatter().Serialize(stream, data);
            }
        }

        static void Write(string dir)
        {
            Serialize(new GameData(), Path.Combine(dir, "fresh.dat"), FileMode.Create);
            Serialize(WithUnlocks(1), Path.Combine(dir, "one_unlock.dat"), FileMode.Create);
            Serialize(WithUnlocks(5), Path.Combine(dir, "five_unlocks.dat"), FileMode.Create);
            Serialize(WithUnlocks(17), Path.Combine(dir, "seventeen_unlocks.dat"), FileMode.Create);

            var extreme = new GameData();
            extreme.continueIndex = int.MinValue;
            foreach (int value in new[] { int.MaxValue, int.MinValue, 0, -1, 1 })
                extreme.levelUnlocks.Add(value);
            typeof(List<int>).GetField("_version", BindingFlags.NonPublic | BindingFlags.Instance)
                .SetValue(extreme.levelUnlocks, int.MaxValue);
            Serialize(extreme, Path.Combine(dir, "extreme.dat"), FileMode.Create);

            // A cleared record written in place over a longer file, without shortening it.
            string overwritten = Path.Combine(dir, "cleared_over_longer.dat");
            Serialize(WithUnlocks(17), overwritten, FileMode.Create);
            Serialize(new GameData(), overwritten, FileMode.Open);
        }

        static void Read(string path)
        {
            GameData data;
            using (var stream = File.OpenRead(path)) {
                data = (GameData)new BinaryFormatter().Deserialize(stream);
            }
            var version = typeof(List<int>).GetField("_version", BindingFlags.NonPublic | BindingFlags.Instance)
                .GetValue(data.levelUnlocks);
            Console.WriteLine("continueIndex=" + data.continueIndex + " size=" + data.levelUnlocks.Count
                + " capacity=" + data.levelUnlocks.Capacity + " version=" + version
                + " items=" + string.Join(",", data.levelUnlocks));
        }

        public static int Main(string[] args)
        {
            if (args.Length == 2 && args[0] == "write") {
                Write(args[1]);
                return 0;
            }
            if (args.Length == 2 && args[0] == "read") {
                try {
                    Read(args[1]);
                    return 0;
                } catch (Exception e) {
                    Console.WriteLine("error: " + e.Message);
                    return 1;
                }
            }
            Console.Error.WriteLine("usage: ILVO.exe write <dir> | read <file>");
            return 2;
        }
    }
}
