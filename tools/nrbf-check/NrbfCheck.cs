// Cross-checks the game's save file codec against a standard MS-NRBF reader and writer
// (BinaryFormatter). Not part of the build; see README.md.
//
//   write OUT [cash actualLevelNumber lastLevelIndex membersBought g0 .. g8]
//       writes a record (the default one without values) to OUT
//   read FILE
//       reads FILE and prints its fields as one line of JSON; exit code 1 when it cannot be read
using System;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

[Serializable]
public class SaveData
{
    public int cash = 400;
    public int actualLevelNumber = 1;
    public int lastLevelIndex = 1;
    public int membersBought = 0;
    public int[] gridObjs = new int[] { 0, 0, 0, 0, 1, 0, 0, 0, 0 };
}

public static class NrbfCheck
{
    public static int Main(string[] args)
    {
        if (args.Length >= 2 && args[0] == "write")
        {
            var data = new SaveData();
            if (args.Length == 2 + 4 + 9)
            {
                data.cash = int.Parse(args[2]);
                data.actualLevelNumber = int.Parse(args[3]);
                data.lastLevelIndex = int.Parse(args[4]);
                data.membersBought = int.Parse(args[5]);
                for (int i = 0; i < 9; ++i)
                    data.gridObjs[i] = int.Parse(args[6 + i]);
            }
            else if (args.Length != 2)
            {
                Console.Error.WriteLine("write needs OUT and either no values or 13 of them");
                return 2;
            }
            using (var stream = File.Create(args[1]))
                new BinaryFormatter().Serialize(stream, data);
            return 0;
        }
        if (args.Length == 2 && args[0] == "read")
        {
            try
            {
                SaveData data;
                using (var stream = File.OpenRead(args[1]))
                    data = (SaveData)new BinaryFormatter().Deserialize(stream);
                Console.WriteLine("{\"cash\":" + data.cash + ",\"actualLevelNumber\":" + data.actualLevelNumber +
                                  ",\"lastLevelIndex\":" + data.lastLevelIndex + ",\"membersBought\":" +
                                  data.membersBought + ",\"gridObjs\":[" + string.Join(",", data.gridObjs) + "]}");
                return 0;
            }
            catch (Exception e)
            {
                Console.Error.WriteLine(args[1] + ": " + e.Message);
                return 1;
            }
        }
        Console.Error.WriteLine("usage: write OUT [13 values] | read FILE");
        return 2;
    }
}
