/* The zebra puzzle (five houses, fifteen clues) solved by search over
   mem/next_to/right_of; repeated. Every variable is named: in Korvalen
   "_" is never bound, so it cannot stand for an unknown to be found. */
/* bench(R): R is the owner of the zebra (japanese). */

right_of(A, B, [B, A | T]).
right_of(A, B, [H | T]) :- right_of(A, B, T).

next_to(A, B, [A, B | T]).
next_to(A, B, [B, A | T]).
next_to(A, B, [H | T]) :- next_to(A, B, T).

mem(X, [X | T]).
mem(X, [H | T]) :- mem(X, T).

zebra(Owner) :-
    houses(Hs),
    mem(house(red, english, P1, D1, S1), Hs),
    mem(house(C2, spanish, dog, D2, S2), Hs),
    mem(house(green, N3, P3, coffee, S3), Hs),
    mem(house(C4, ukrainian, P4, tea, S4), Hs),
    right_of(house(green, N5, P5, D5, S5), house(ivory, N6, P6, D6, S6), Hs),
    mem(house(C7, N7, snails, D7, winstons), Hs),
    mem(house(yellow, N8, P8, D8, kools), Hs),
    next_to(house(C9, N9, P9, D9, chesterfields), house(C10, N10, fox, D10, S10), Hs),
    next_to(house(C11, N11, P11, D11, kools), house(C12, N12, horse, D12, S12), Hs),
    mem(house(C13, N13, P13, orange_juice, lucky_strikes), Hs),
    mem(house(C14, japanese, P14, D14, parliaments), Hs),
    mem(house(C15, N15, zebra, D15, S15), Hs),
    mem(house(C16, N16, P16, water, S16), Hs),
    next_to(house(C18, norwegian, P18, D18, S18), house(blue, N19, P19, D19, S19), Hs),
    mem(house(C17, Owner, zebra, D17, S17), Hs).

houses([house(C1, norwegian, P1, D1, S1), H2, house(C3, N3, P3, milk, S3), H4, H5]).

run1 :- zebra(Owner), !.

run_once :- run1, fail.
run_once.

loop(0) :- !.
loop(N) :- run_once, M is N - 1, loop(M).

bench(R) :- loop(1000), zebra(R).

main :- bench(R), write(R), nl.
