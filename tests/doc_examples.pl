#!/usr/bin/perl
# Runs the command examples of the documents against the built tools, so
# that a document cannot drift from what the tools print:
#   doc_examples.pl MECFORGE MECINFO EXAMPLES_DIR DOCUMENT...
# An example is a block whose first line begins with "$ ": a fenced block in
# Markdown, a .nf/.fi block of a manual page's EXAMPLE section. Each "$ "
# line is a command ("> " lines continue it), the lines up to the next one
# are what it prints (standard output and error), and a line "..." stands
# for any number of lines left out. Each block runs in a shell of its own in
# a new scratch folder that holds the bundled designs and WDN-5K.mec, as
# `./dev example` leaves them, at its top and in build/example/, with
# build/release/ holding the tools, which are also first on the PATH.
# The README's section for players must also stand word for word in the
# players' guide, which is plain ASCII. Exits 0 when all agree, 77
# (skipped) without jq, which some examples use, and 1 otherwise.
use strict;
use warnings;
use File::Temp qw(tempdir);
use File::Copy qw(copy);
use File::Basename qw(basename);

my ($Mecforge, $Mecinfo, $Examples, @Documents) = @ARGV;
die "usage: doc_examples.pl MECFORGE MECINFO EXAMPLES_DIR DOCUMENT...\n" unless @Documents;

if (system("command -v jq >/dev/null 2>&1") != 0) {
	print "jq is not installed: the examples are not checked\n";
	exit 77;
}

sub Slurp {
	my ($Name) = @_;
	open(my $In, '<', $Name) or die "cannot read $Name: $!\n";
	local $/;
	return <$In>;
}

# A manual page's text as it reads: the escapes that its examples use.
sub FromRoff {
	my ($Line) = @_;
	$Line =~ s/\\&//g;
	$Line =~ s/\\\(aq/'/g;
	$Line =~ s/\\\(dq/"/g;
	$Line =~ s/\\-/-/g;
	$Line =~ s/\\e/\\/g;
	return $Line;
}

# The example blocks of a document: [line number, lines].
sub Blocks {
	my ($Name) = @_;
	my @Lines = split /\n/, Slurp($Name), -1;
	my (@Blocks, $Block, $InExamples);
	for my $k (0 .. $#Lines) {
		my $Line = $Lines[$k];
		if ($Name =~ /\.\d$/) {
			$InExamples = $Line =~ /^\.SH EXAMPLES?\b/ if $Line =~ /^\.SH/;
			next unless $InExamples;
			if ($Line =~ /^\.nf/) { $Block = [$k + 2, []]; next; }
			if ($Line =~ /^\.fi/ && $Block) { push @Blocks, $Block; undef $Block; next; }
			push @{$Block->[1]}, FromRoff($Line) if $Block;
		} else {
			if ($Line =~ /^```/) {
				if ($Block) { push @Blocks, $Block; undef $Block; }
				else { $Block = [$k + 2, []]; }
				next;
			}
			push @{$Block->[1]}, $Line if $Block;
		}
	}
	return grep { @{$_->[1]} && $_->[1][0] =~ /^\$ / } @Blocks;
}

# The commands of a block with the lines that each should print.
sub Commands {
	my (@Lines) = @_;
	my @Commands;
	for my $Line (@Lines) {
		if ($Line =~ /^\$ (.*)/) {
			push @Commands, {Command => $1, Want => []};
		} elsif ($Line =~ /^> (.*)/ && !@{$Commands[-1]{Want}}) {
			$Commands[-1]{Command} .= "\n$1";
		} else {
			push @{$Commands[-1]{Want}}, $Line;
		}
	}
	return @Commands;
}

# A new scratch folder, set up as the block expects; returns its path.
sub Scratch {
	my $Dir = tempdir("mecforge-doc-XXXXXX", TMPDIR => 1, CLEANUP => 1);
	mkdir "$Dir/build";
	mkdir "$Dir/build/example";
	mkdir "$Dir/build/release";
	symlink($Mecforge, "$Dir/build/release/mecforge") or die "symlink: $!\n";
	symlink($Mecinfo, "$Dir/build/release/mecinfo") or die "symlink: $!\n";
	for my $Place ($Dir, "$Dir/build/example") {
		copy("$Examples/$_", "$Place/$_") or die "copy $_: $!\n" for qw(Warden.hmp Outrider.hmp);
		system("cd '$Place' && '$Mecforge' Warden >/dev/null") == 0
		        or die "mecforge Warden fails in $Place\n";
	}
	return $Dir;
}

# Whether Got (lines) is what Want (lines, "..." for any lines) shows.
sub Agrees {
	my ($Got, $Want) = @_;
	my $Pattern = join '', map { /^\s*\.\.\.\s*$/ ? '(?:[^\n]*\n)*?' : quotemeta($_) . '\n' } @$Want;
	my $Text = join '', map { "$_\n" } @$Got;
	return $Text =~ /\A$Pattern\z/;
}

my $Failures = 0;
my $Checked = 0;
for my $Document (@Documents) {
	for my $Block (Blocks($Document)) {
		my ($At, $Lines) = @$Block;
		my @Commands = Commands(@$Lines);
		my $Dir = Scratch();
		my $Script = "exec 2>&1\nls() { command ls -C \"\$@\"; }\n";
		for my $C (@Commands) {
			$Script .= "$C->{Command}\n__status=\$?; printf '\\n\\036\\n'; (exit \$__status)\n";
		}
		open(my $Out, '>', "$Dir/.example.sh") or die "$!\n";
		print $Out $Script;
		close $Out;
		my $Path = "$Dir/build/release:$ENV{PATH}";
		my $Output = `cd '$Dir' && env PATH='$Path' LC_ALL=C COLUMNS=80 TERM=dumb bash .example.sh </dev/null`;
		my @Parts = split /\n\036\n/, $Output, -1;
		for my $k (0 .. $#Commands) {
			my $Part = $Parts[$k] // '';
			$Part =~ s/\n\z//;
			my @Got = map { s/\s+$//r } ($Part eq '' ? () : split /\n/, $Part, -1);
			my @Want = map { s/\s+$//r } @{$Commands[$k]{Want}};
			$Checked++;
			next if Agrees(\@Got, \@Want);
			$Failures++;
			print "$Document, the block at line $At: \$ $Commands[$k]{Command}\n";
			print "  shown:\n", map({ "    $_\n" } @Want), "  printed:\n", map({ "    $_\n" } @Got);
		}
	}
}

# The section for players, from its heading to the next top heading.
my ($Readme) = grep { basename($_) eq 'README.md' } @Documents;
my ($Guide) = grep { basename($_) eq 'guide.md' } @Documents;
if ($Readme && $Guide) {
	my ($Section) = Slurp($Readme) =~ /^(## For players\n.*?)^# /ms;
	if (!defined $Section) {
		print "$Readme has no section \"## For players\" before a top heading\n";
		$Failures++;
	} elsif (index(Slurp($Guide), $Section) < 0) {
		print "$Guide does not hold the section for players of $Readme word for word\n";
		$Failures++;
	}
}

# The guide is also README.TXT of the MS-DOS zip, read with DOS's own
# characters: plain ASCII only.
if ($Guide && Slurp($Guide) =~ /([^\x00-\x7F].{0,20})/s) {
	print "$Guide holds a byte that is not ASCII, before \"$1\"\n";
	$Failures++;
}

print "$Checked commands checked, $Failures disagree\n";
exit($Failures ? 1 : 0);
