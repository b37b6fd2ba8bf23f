# Holds a write lock on a file the way apt and dpkg hold theirs (fcntl, the whole file), and lets go
# once another process has opened the file N times: apt opens a lock file at every try, so a second
# open is a second try, made after waiting. Says "held" once locked, then "opened N times" before it
# lets go; ends by itself after five minutes.
# Usage: perl hold-apt-lock.pl FILE N
use strict;
use warnings;
use Fcntl qw(:DEFAULT :seek);
require "syscall.ph";

my ($path, $wanted) = @ARGV;
alarm 300;
open(my $file, ">>", $path) or die "$path: $!\n";
my $whole = pack("s s x4 q q i x4", F_WRLCK, SEEK_SET, 0, 0, 0);
fcntl($file, F_SETLK, $whole) or die "$path: cannot lock: $!\n";

# Opens of the file from now on, through inotify (IN_OPEN; a file's events carry no name).
my $in_open = 0x20;
my $inotify = syscall(&SYS_inotify_init1, 0);
$inotify >= 0 or die "inotify: $!\n";
syscall(&SYS_inotify_add_watch, $inotify, $path, $in_open) >= 0 or die "$path: cannot watch: $!\n";
open(my $events, "<&=", $inotify) or die "inotify: $!\n";

$| = 1;
print "held\n";
my $opens = 0;
while ($opens < $wanted) {
  sysread($events, my $event, 16) == 16 or die "inotify: $!\n";
  my (undef, $mask) = unpack("l L", $event);
  $opens++ if $mask & $in_open;
}
print "opened $opens times\n";
