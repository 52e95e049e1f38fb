# Sourced by the scripts that run the programs here.
# seed_loopback_home RUN_DIR HOME [ADDRESS MAC GATEWAY_ID METERS [DISCOVERY_PORT]]
# Writes HOME/inifiles/Network.ini: the shipped file (its type codes) with discovery
# kept on loopback (on DISCOVERY_PORT when given) and, when an address is given, one
# gateway at that address whose meter 2 is a generation meter.
seed_loopback_home() {
  local run_dir=$1 home=$2 address=${3:-} mac=${4:-} gateway_id=${5:-} meters=${6:-3} port=${7:-}
  local discovery=(-e 's/^BroadcastAddress=.*/BroadcastAddress=127.255.255.255/')
  [ -z "$port" ] || discovery+=(-e "s/^Port=.*/Port=$port/")
  mkdir -p "$home/inifiles"
  sed "${discovery[@]}" "$run_dir/inifiles/Network.ini" >"$home/inifiles/Network.ini"
  [ -n "$address" ] || return 0
  cat >>"$home/inifiles/Network.ini" <<INI

[MAC-$mac]
ip=$address
GatewayID=$gateway_id

[Gateway_$gateway_id]
MacAddress=MAC-$mac
MetNums=$meters
Met2_ElectricType=Generation
INI
}
