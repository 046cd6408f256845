#!/usr/bin/env bash
# Known answers of the preference crypto made with the openssl command line alone (OpenSSL 3):
# PBKDF2-HMAC-SHA1, 1000 iterations, 32-byte key; AES-256-CBC with PKCS#7 padding; Base64; MD5.
# Prints one line per vector: plain text, password, salt, vector, Base64 cipher text.
# Usage: bash make-crypto-vectors.sh > crypto-vectors.txt
set -euo pipefail

hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }

encrypt() {  # plain password salt vector
    local key
    key=$(openssl kdf -keylen 32 -kdfopt digest:SHA1 -kdfopt "pass:$2" -kdfopt "salt:$3" -kdfopt iter:1000 PBKDF2 |
          tr -d ':\n' | tr 'A-F' 'a-f')
    printf '%s' "$1" | openssl enc -aes-256-cbc -K "$key" -iv "$(hex "$4")" | openssl base64 -A
}

vector() { printf '%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" "$(encrypt "$1" "$2" "$3" "$4")"; }

# The installation values the tests inject: salt "s4ltV4lu", vector "InitVector012345".
vector "userMulti" "PassPhr4s" "s4ltV4lu" "InitVector012345"
vector "" "PassPhr4s" "s4ltV4lu" "InitVector012345"
vector "exactly16bytes!!" "PassPhr4s" "s4ltV4lu" "InitVector012345"
vector "Zażółć gęślą jaźń 日本語" "other password" "Salt5678" "Vector9876543210"
vector "player@example.org" "PassPhr4s" "s4ltV4lu" "InitVector012345"

# Integrity values: MD5 of prefix "Prefix0123" + input + separator "::" + closing word "Done".
for input in "AmountOfWonGames5" "FirstWin" ""; do
    printf 'md5\t%s\t%s\n' "$input" "$(printf '%s' "Prefix0123${input}::Done" | openssl md5 -r | cut -d' ' -f1)"
done
