#!/usr/bin/env bash
# Writes the files in this folder with the tools that produce them in the wild: pandas, numpy
# and R as Debian ships them (python3-pandas, r-base-core), each with its defaults unless the
# name says otherwise. The files are committed; run this only to make them anew.
set -euo pipefail
cd "$(dirname "$0")"

/usr/bin/python3 - <<'PY'
import csv
import numpy as np
import pandas as pd

df = pd.DataFrame({"zeit": [0.5, 1.25, 2.0, 3.75, 5.5],
                   "spannung": [1.1, 2.35, np.nan, 4.4, 6.05],
                   "strom": [10.0, 20.5, 30.0, 40.25, 50.0]})
df.to_csv("pandas_index.csv")
df.to_csv("pandas_no_index.csv", index=False)
df.to_csv("pandas_quote_all.csv", quoting=csv.QUOTE_ALL)
df.to_csv("pandas_semicolon_decimal_comma.csv", sep=";", decimal=",")
# A spreadsheet's "Unicode text": UTF-16 with a byte-order mark, TAB-separated, CR LF.
with open("utf16_unicode_text.txt", "w", encoding="utf-16", newline="\r\n") as f:
    df.dropna().to_csv(f, sep="\t", index=False, lineterminator="\n")
# A spreadsheet's CSV for German systems with Excel's separator hint in the first line.
with open("excel_sep_hint.csv", "w", newline="") as f:
    f.write("sep=;\r\n")
    df.dropna().to_csv(f, sep=";", decimal=",", index=False, lineterminator="\r\n")
np.savetxt("numpy_savetxt.txt", df.dropna()[["zeit", "spannung"]].to_numpy(), header="zeit spannung")
PY

Rscript - <<'R'
df <- data.frame(zeit = c(0.5, 1.25, 2, 3.75, 5.5),
                 spannung = c(1.1, 2.35, NA, 4.4, 6.05))
rownames(df) <- c("Probe 1", "Probe 2", "Probe 3", "Probe 4", "Probe 5")
write.csv(df, "r_write_csv.csv")
write.csv2(df, "r_write_csv2.csv")
write.table(df, "r_write_table.txt")
R

# Time series: a date or a date and time as x, as each tool writes them.
/usr/bin/python3 - <<'PY'
import pandas as pd

days = pd.to_datetime(["2020-01-30", "2020-01-31", "2020-02-01", "2020-02-29", "2020-03-01"])
wert = [1.5, 2.25, 3.0, 4.75, 5.5]
df = pd.DataFrame({"datum": days, "wert": wert})
df.to_csv("pandas_dates.csv", index=False)
df.set_index("datum").to_csv("pandas_datetimeindex.csv")
pd.Series(wert, index=days, name="wert").to_csv("pandas_series.csv")
# Times of day in Berlin, written with their offset.
stamps = (days + pd.Timedelta(hours=12, minutes=30)).tz_localize("Europe/Berlin")
pd.DataFrame({"zeit": stamps, "wert": wert}).to_csv("pandas_offsets.csv", index=False)
# A German spreadsheet's CSV: dotted dates, ";" and the decimal comma.
with open("excel_german_dates.csv", "w", newline="") as f:
    f.write("Datum;Wert\r\n")
    for d, w in zip(days, wert):
        f.write(d.strftime("%d.%m.%Y") + ";" + str(w).replace(".", ",") + "\r\n")
PY

Rscript - <<'R'
df <- data.frame(datum = as.Date(c("2020-01-30", "2020-01-31", "2020-02-01", "2020-02-29",
                                   "2020-03-01")),
                 wert = c(1.5, 2.25, 3, 4.75, 5.5))
write.csv(df, "r_write_csv_date.csv")
df$datum <- as.POSIXct(paste(df$datum, "12:30:00"), tz = "UTC")
write.csv(df, "r_write_csv_posixct.csv", row.names = FALSE)
R

# Readings at odd milliseconds over two years, and the same with x as the days since the first
# day's midnight that Python's datetime counts (whole milliseconds over a day's, one rounding).
/usr/bin/python3 - <<'PY'
import random
from datetime import datetime, timedelta

random.seed(38)
t0 = datetime(2019, 3, 1)
rows = []
for i in range(60):
    t = t0 + timedelta(days=12 * i, milliseconds=random.randrange(86_400_000))
    rows.append((t, round(3 + 0.02 * 12 * i + random.gauss(0, 0.5), 3)))
with open("datetime_milliseconds.csv", "w") as f:
    f.write("zeit,wert\n")
    for t, w in rows:
        f.write(t.isoformat(timespec="milliseconds") + f",{w!r}\n")
with open("datetime_days.csv", "w") as f:
    f.write("tage,wert\n")
    for t, w in rows:
        f.write(f"{((t - t0) // timedelta(milliseconds=1)) / 86_400_000!r},{w!r}\n")
PY
