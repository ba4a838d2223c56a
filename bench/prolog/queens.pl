/* Eight queens, first solution, by selection with forward checking */
/* of the queens already placed; repeated. */
/* bench(R): R is the first solution ([4,2,7,3,6,8,5,1]). */

queens(Qs) :- place([1, 2, 3, 4, 5, 6, 7, 8], [], Qs).

place([], Qs, Qs).
place(Unplaced, Safe, Qs) :-
    sel(Q, Unplaced, Rest),
    noattack(Q, Safe, 1),
    place(Rest, [Q|Safe], Qs).

sel(X, [X|T], T).
sel(X, [H|T], [H|R]) :- sel(X, T, R).

noattack(_, [], _).
noattack(Q, [Q1|Qs], D) :-
    U is Q1 + D, neq(Q, U),
    L is Q1 - D, neq(Q, L),
    D1 is D + 1,
    noattack(Q, Qs, D1).

neq(A, A) :- !, fail.
neq(_, _).

run1 :- queens(_), !.

run_once :- run1, fail.
run_once.

loop(0) :- !.
loop(N) :- run_once, M is N - 1, loop(M).

bench(R) :- loop(3500), queens(R).

main :- bench(R), write(R), nl.
